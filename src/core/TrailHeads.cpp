#include "core/TrailHeads.h"

#include "common/PrivateFile.h"
#include "core/AppFolders.h"
#include "core/DatabaseBackup.h"
#include "core/ErrorReport.h"
#include "db/Connection.h"

#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace TrailHeads {

namespace {

// A script backup keeps its head among its first lines; the rest is rows.
constexpr qsizetype ScriptHeadBytes = 4096;

} // namespace

QString line(const QDateTime &when, const QString &database, const TrailVerifier::Head &head)
{
    return QStringLiteral("%1 %2 %3 %4")
        .arg(when.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ")), database)
        .arg(head.count)
        .arg(head.hash);
}

TrailVerifier::Head current(Connection &connection)
{
    const Dataset d = connection.query(QStringLiteral("SELECT darab, hash FROM iktato_nyom_fej WHERE azon = 1"));
    TrailVerifier::Head head;
    if (d.rowCount() > 0) {
        head.count = d.toInt(0, 0);
        head.hash = d.text(0, 1);
    }
    return head;
}

bool append(const QString &file, const QString &text, QString *error)
{
    QFile out;
    // A link, a FIFO or another account's file planted under the name is refused.
    if (!PrivateFile::openForAppend(out, file)) {
        if (error)
            *error = file + QStringLiteral(": nem írható (nem a felhasználó saját, közönséges fájlja)");
        return false;
    }
    // One write per line: lines of two workstations sharing a folder never interleave.
    const QByteArray bytes = text.toUtf8() + '\n';
    const ssize_t written = ::write(out.handle(), bytes.constData(), size_t(bytes.size()));
    const int writeErrno = errno;
    out.close();
    if (written != ssize_t(bytes.size())) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(
                file, written < 0 ? QString::fromLocal8Bit(std::strerror(writeErrno)) : QStringLiteral("rövid írás"));
        return false;
    }
    return true;
}

QString fileIn(const QString &dataFolder)
{
    return dataFolder + QStringLiteral("/nyomfej.txt");
}

void record(Connection &connection, const QString &dataFolder) noexcept
{
    try {
        const QString folder = dataFolder.isEmpty() ? AppFolders::current().dataFolder : dataFolder;
        const QString database = connection.selectValue(QStringLiteral("SELECT DATABASE()")).toString();
        QString error;
        if (!append(fileIn(folder), line(QDateTime::currentDateTimeUtc(), database, current(connection)), &error))
            appendErrorLog(QStringLiteral("nyomfej"), QStringLiteral("A lánc fejének feljegyzése nem sikerült: ") + error);
    } catch (const std::exception &e) {
        appendErrorLog(QStringLiteral("nyomfej"),
                       QStringLiteral("A lánc fejének feljegyzése nem sikerült: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        appendErrorLog(QStringLiteral("nyomfej"), QStringLiteral("A lánc fejének feljegyzése nem sikerült."));
    }
}

QList<Recorded> read(const QString &file)
{
    QByteArray bytes;
    if (DatabaseBackup::isZipTarget(file)) {
        bytes = DatabaseBackup::scriptStart(file, ScriptHeadBytes);
    } else {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            throw KorvenaError(QStringLiteral("A fájl nem olvasható: %1 (%2)").arg(file, f.errorString()));
        bytes = f.read(ScriptHeadBytes);
        if (!bytes.startsWith(DatabaseBackup::ScriptHeader[0]))
            bytes += f.readAll();
    }
    // A backup's comment line carries the same fields after its label.
    static const QRegularExpression form(QStringLiteral(
        "^(?:--[^:]*:\\s*)?(\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ)\\s+([A-Za-z0-9_$]{1,64})\\s+(\\d{1,18})\\s+([0-9a-fA-F]{64})\\s*$"));
    QList<Recorded> heads;
    int number = 0;
    for (const QByteArray &raw : bytes.split('\n')) {
        ++number;
        const QRegularExpressionMatch m = form.match(QString::fromLatin1(raw).trimmed());
        if (!m.hasMatch())
            continue;
        Recorded r;
        r.when = QDateTime::fromString(m.captured(1), Qt::ISODate);
        r.database = m.captured(2);
        r.head.count = m.captured(3).toLongLong();
        r.head.hash = m.captured(4).toLower();
        r.line = number;
        heads << r;
    }
    return heads;
}

} // namespace TrailHeads
