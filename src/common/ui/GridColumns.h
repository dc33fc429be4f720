#pragma once

#include <QHash>

class QTableView;

// Column widths a person can read, for any grid:
// - every shown column is at least as wide as its title;
// - where the grid has room, as wide as its content on the first screenful; where it
//   has not, the widest contents give way first, down to their titles, so short
//   columns stay whole;
// - room left over brings columns up to the widths the screen was designed with
//   (designed: logical column -> pixels), and the last shown column takes the rest.
// When even the titles do not fit, the grid scrolls.
void FitGridColumns(QTableView *grid, const QHash<int, int> &designed = {});

// Fits the grid now and again whenever it is resized or its rows change (the refit after
// a change of rows runs once the event loop is reached, so filling a grid cell by cell
// costs one fit). Called again on the same grid, it takes the new design.
void KeepGridColumnsFitted(QTableView *grid, const QHash<int, int> &designed = {});

// The width a column's title needs, bold included where the header highlights it.
int GridTitleWidth(const QTableView *grid, int column);
