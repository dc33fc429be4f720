#include "common/PrivateFile.h"
#include "core/AppFolders.h"
#include "core/ErrorReport.h"
#include "core/IniFile.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Makes the name as another account (nobody) would, where this process may become
// one; otherwise as itself, which the writers must refuse alike.
bool plant(const QString &name, const QString &linkTarget)
{
    const QByteArray path = QFile::encodeName(name);
    const QByteArray target = QFile::encodeName(linkTarget);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(2);
        if (target.isEmpty()) {
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0666);
            ::fchmod(fd, 0666);
            ::_exit(fd < 0 ? 1 : 0);
        }
        ::_exit(::symlink(target.constData(), path.constData()) == 0 ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

// A data folder other accounts may write: what they plant under the names the program
// writes must not get what the program writes, nor let it change another file.
class TestPlantedLinks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { resetProcessState(); }
    void writersDoNotFollowAPlantedLink_data();
    void writersDoNotFollowAPlantedLink();
    void logPlantedByAnotherAccountIsNotWritten();
};

void TestPlantedLinks::writersDoNotFollowAPlantedLink_data()
{
    QTest::addColumn<QString>("writer");
    QTest::newRow("Korvena.ini") << "ini";
    QTest::newRow("export") << "export";
    QTest::newRow("log") << "log";
}

void TestPlantedLinks::writersDoNotFollowAPlantedLink()
{
    QFETCH(QString, writer);
    TempDataFolder data;
    AppFolders::refresh();
    QVERIFY(::chmod(QFile::encodeName(data.path()).constData(), 0777) == 0);
    QTemporaryDir elsewhere;
    const QString victim = elsewhere.filePath(QStringLiteral("mas.txt"));
    const QByteArray before = "root:x:0:0:root:/root:/bin/bash\n";
    {
        QFile f(victim);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(before);
    }

    const QString name = writer == QLatin1String("ini")      ? AppFolders::current().configFile()
                         : writer == QLatin1String("export") ? data.file(QStringLiteral("Iktato.csv"))
                                                             : errorLogPath();
    QVERIFY(plant(name, victim));
    if (writer == QLatin1String("ini")) {
        QVERIFY(IniFile(name).writeString(QStringLiteral("Font"), QStringLiteral("Size"), QStringLiteral("9")));
    } else if (writer == QLatin1String("export")) {
        QCOMPARE(PrivateFile::writeAll(name, "kod;nev;\r\n"), QString());
    } else {
        appendErrorLog(QStringLiteral("frm_Main"), QStringLiteral("x"));
    }

    QCOMPARE(readBytes(victim), before);
    const QFileInfo written(name);
    if (writer == QLatin1String("log")) {
        // Refused: the link stays as it was planted.
        QVERIFY(written.isSymLink());
    } else {
        // The link itself was replaced by the program's own file.
        QVERIFY(!written.isSymLink());
        QCOMPARE(written.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
        QVERIFY(readBytes(name).contains(writer == QLatin1String("ini") ? "Size=9" : "kod;nev;"));
    }
    // Nothing of the writing is left behind under another name.
    QCOMPARE(QDir(data.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).size(),
             1);
}

// A file someone else made (readable to them) under the log's name.
void TestPlantedLinks::logPlantedByAnotherAccountIsNotWritten()
{
    if (::geteuid() != 0)
        QSKIP("only root can make a file as another account");
    TempDataFolder data;
    AppFolders::refresh();
    QVERIFY(::chmod(QFile::encodeName(data.path()).constData(), 0777) == 0);
    QVERIFY(plant(errorLogPath(), {}));
    appendErrorLog(QStringLiteral("frm_Main"), QStringLiteral("x"));
    QCOMPARE(QFileInfo(errorLogPath()).size(), 0);
}

QTEST_GUILESS_MAIN(TestPlantedLinks)
#include "tst_plantedlinks.moc"
