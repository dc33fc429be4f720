#pragma once

#include "core/TrailVerifier.h"

#include <QDateTime>
#include <QList>
#include <QString>

class Connection;

// Heads of the trail kept outside the server: each workstation appends the head it
// sees to a file of its own, and every script backup records the head it holds.
// verify --heads checks them against the chain, so a chain rewritten from an early row
// shows even when the rewrite itself verifies.
namespace TrailHeads {

struct Recorded
{
    QDateTime when; // UTC
    QString database;
    TrailVerifier::Head head;
    int line = 0; // in the file, from 1
};

// "2026-03-05T10:11:12Z DATABASE COUNT HASH": one head, without the line end.
QString line(const QDateTime &when, const QString &database, const TrailVerifier::Head &head);

// The head the connection's register holds now. Throws DbError.
TrailVerifier::Head current(Connection &connection);

// Appends one line. The file is created readable by its owner only, and a link
// planted in its place is refused, not followed. False with the reason on a failure.
bool append(const QString &file, const QString &text, QString *error = nullptr);

// The data folder's heads file.
QString fileIn(const QString &dataFolder);

// Appends the head of the connection's register to the data folder's file (the
// current one when empty). A failure is logged and never stops the caller.
void record(Connection &connection, const QString &dataFolder = {}) noexcept;

// Every head a heads file or a script backup (.sql, or a .zip holding one) records;
// other lines are passed over. Throws KorvenaError when the file cannot be read.
QList<Recorded> read(const QString &file);

} // namespace TrailHeads
