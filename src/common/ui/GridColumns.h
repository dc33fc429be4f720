#pragma once

#include <QHash>

class QTableView;

// Column widths a person can read, for any grid:
// - every shown column is at least as wide as its title;
// - where the grid has room, as wide as its content on the first screenful; when not,
//   a long column (beyond contentLimit pixels; 0: half the grid, at least 200) gives way
//   first, then all share the room above their titles by what each still needs;
// - room left over brings columns up to the widths the screen was designed with
//   (designed: logical column -> pixels), and the last shown column takes the rest.
// When even the titles do not fit, the grid scrolls.
void FitGridColumns(QTableView *grid, const QHash<int, int> &designed = {}, int contentLimit = 0);

// Fits the grid now and again whenever it is resized or its rows change (the refit after
// a change of rows runs once the event loop is reached, so filling a grid cell by cell
// costs one fit). Called again on the same grid, it takes the new design.
void KeepGridColumnsFitted(QTableView *grid, const QHash<int, int> &designed = {}, int contentLimit = 0);
