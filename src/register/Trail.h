#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <QList>

// The server's trail of one document's changes (iktato_nyom), as the journal viewer shows it.
namespace Trail {

struct Entry
{
    qint64 number = 0;   // sorszam: the place in the chain
    QString when;        // ido (kept in UTC) in local time, as the lists show times
    QString who;         // the program user's name; empty for a change past the program
    QString account;     // the server account the change was made through
    QString action;      // "Felvétel", "Módosítás", "Törlés", "Kiinduló állapot"
    QString table;       // "Dokumentum", "Csatolt file" or "Másolat"
    QString changes;     // "column: old → new" lines
    bool outsideProgram = false;
};

QString query(qint64 document);
// The document's trail, oldest first.
QList<Entry> load(qint64 document);

QString actionText(const QString &code);
QString tableText(const QString &table);
// A trail time, stored in UTC, as local time.
QString localTime(const QDateTime &utc);
// {"column": [old, new], ...} as "column: old → new" lines, null shown as empty; text that
// is no such object (a trail row edited by hand) is shown as it is.
QString changesText(const QString &json);

} // namespace Trail
