// Heads of the trail kept outside the server: the workstation's file and the backup's header.
#include "core/DatabaseBackup.h"
#include "core/TrailHeads.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

class TestTrailHeads : public QObject
{
    Q_OBJECT

    static TrailVerifier::Head head(qint64 count, char digit)
    {
        return {count, QString(64, QLatin1Char(digit))};
    }

private Q_SLOTS:
    void appendsOwnerOnlyLinesThatReadBack()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("nyomfej.txt"));
        const QDateTime when(QDate(2026, 3, 5), QTime(10, 11, 12), Qt::UTC);
        QVERIFY(TrailHeads::append(file, TrailHeads::line(when, QStringLiteral("iktato"), head(7, 'a'))));
        QVERIFY(TrailHeads::append(file, TrailHeads::line(when.addSecs(60), QStringLiteral("masik"), head(0, '0'))));
        QCOMPARE(QFileInfo(file).permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                                     QFile::WriteUser),
                 QFile::Permissions());

        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readLine(), QByteArray("2026-03-05T10:11:12Z iktato 7 " + QByteArray(64, 'a') + "\n"));
        f.close();

        const QList<TrailHeads::Recorded> read = TrailHeads::read(file);
        QCOMPARE(read.size(), 2);
        QCOMPARE(read[0].database, QStringLiteral("iktato"));
        QCOMPARE(read[0].head.count, qint64(7));
        QCOMPARE(read[0].head.hash, QString(64, QLatin1Char('a')));
        QCOMPARE(read[0].when, when);
        QCOMPARE(read[1].line, 2);
        QCOMPARE(read[1].database, QStringLiteral("masik"));
    }

    // Another user of a shared folder could plant something under the file's name: a link
    // would hand the line to another file, a FIFO would hold the program at start and close.
    void refusesWhatIsPlantedInThePlaceOfTheFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("symbolic link") << QStringLiteral("link");
        QTest::newRow("hard link") << QStringLiteral("hard");
        QTest::newRow("fifo") << QStringLiteral("fifo");
    }
    void refusesWhatIsPlantedInThePlaceOfTheFile()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString victim = dir.filePath(QStringLiteral("mas.txt"));
        QFile v(victim);
        QVERIFY(v.open(QIODevice::WriteOnly));
        v.close();
        const QString file = dir.filePath(QStringLiteral("nyomfej.txt"));
        const QByteArray path = QFile::encodeName(file);
        if (kind == QLatin1String("link"))
            QVERIFY(QFile::link(victim, file));
        else if (kind == QLatin1String("hard"))
            QCOMPARE(::link(QFile::encodeName(victim).constData(), path.constData()), 0);
        else
            QCOMPARE(::mkfifo(path.constData(), 0600), 0);
        QString error;
        QVERIFY(!TrailHeads::append(file, QStringLiteral("x"), &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(QFileInfo(victim).size(), qint64(0));
    }

    void readsWhatIsAHeadAndPassesOverTheRest_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("heads");
        const QByteArray hash(64, 'b');
        QTest::newRow("head") << QByteArray("2026-03-05T10:11:12Z kr 3 " + hash + "\n") << 1;
        QTest::newRow("backup header")
            << QByteArray(QByteArray(DatabaseBackup::ScriptHeader[0]) + "\r\n" + DatabaseBackup::ScriptHeader[1] +
                          "\r\n" + DatabaseBackup::HeadComment + " 2026-03-05T10:11:12Z kr 3 " + hash + "\r\n\r\n")
            << 1;
        QTest::newRow("short hash") << QByteArray("2026-03-05T10:11:12Z kr 3 " + hash.left(63) + "\n") << 0;
        QTest::newRow("no database") << QByteArray("2026-03-05T10:11:12Z 3 " + hash + "\n") << 0;
        QTest::newRow("other text and a head")
            << QByteArray("megjegyzés\n\n2026-03-05T10:11:12Z kr 3 " + hash + "\nvége") << 1;
    }
    void readsWhatIsAHeadAndPassesOverTheRest()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, heads);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("fejek.sql"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        QCOMPARE(TrailHeads::read(file).size(), heads);
    }

    void unreadableFileIsAnError()
    {
        QVERIFY_THROWS_EXCEPTION(KorvenaError, TrailHeads::read(QStringLiteral("/nincs/ilyen/fajl")));
    }
};

QTEST_GUILESS_MAIN(TestTrailHeads)
#include "tst_trailheads.moc"
