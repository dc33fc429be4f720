// korvena-admin verify: is the register's trail whole, and do the documents hold what it says?
#include "AdminCli.h"

#include "core/AppFolders.h"
#include "core/FtpTransfer.h"
#include "core/ProgramSettings.h"
#include "core/TrailHeads.h"
#include "core/TrailVerifier.h"
#include "register/Attachments.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <unistd.h>

namespace {

// On a terminal one line rewritten in place; into a file or a pipe a line per tenth.
class Progress
{
public:
    void operator()(const QString &stage, qint64 done, qint64 total)
    {
        QTextStream &e = AdminCli::err();
        if (m_terminal) {
            e << "\r" << QStringLiteral("%1: %2 / %3 sor").arg(stage).arg(done).arg(total).leftJustified(70).left(79);
            e.flush();
            return;
        }
        const int tenth = total > 0 ? int(std::min<qint64>(10, done * 10 / total)) : 0;
        if (stage == m_stage && tenth == m_tenth)
            return;
        m_stage = stage;
        m_tenth = tenth;
        e << QStringLiteral("%1: %2 / %3 sor (%4 mp)\n")
                 .arg(stage)
                 .arg(done)
                 .arg(total)
                 .arg(QString::number(double(m_timer.elapsed()) / 1000.0, 'f', 1));
        e.flush();
    }
    void end()
    {
        if (m_terminal) {
            AdminCli::err() << "\r" << QString(79, QLatin1Char(' ')) << "\r";
            AdminCli::err().flush();
        }
    }
    Progress() { m_timer.start(); }

private:
    bool m_terminal = ::isatty(STDERR_FILENO) == 1;
    QString m_stage;
    int m_tenth = -1;
    QElapsedTimer m_timer;
};

// Every attachment whose digest was recorded, read back from where it is stored.
// The first line of the result names what was checked; the rest, one per file, what differs.
QStringList fileProblems(Connection &connection, const QString &folder, int &checked)
{
    CurrentConnectionScope current(&connection);
    ProgramSettings settings = ProgramSettings::load(AppFolders::current());
    if (!folder.isEmpty()) {
        settings.mentesutvonal = folder;
        settings.isftp = false;
    }
    const FtpTarget ftp = StorageFtpTarget(settings);
    const Attachments::Download download = [&ftp](const QString &remote, const QString &local, QString *error) {
        FtpTransfer transfer(ftp);
        const bool ok = transfer.download(remote, local);
        if (!ok && error)
            *error = transfer.errorText();
        return ok;
    };
    const Dataset files = connection.query(QStringLiteral(
        "SELECT f.iktato_file, f.iktato, f.filenev, f.origfilenev, f.sha256, IFNULL(i.csoport, 0) "
        "FROM iktato_file f LEFT JOIN iktato i ON i.iktato = f.iktato "
        "WHERE f.sha256 IS NOT NULL ORDER BY f.iktato_file"));
    QStringList problems;
    checked = 0;
    for (int r = 0; r < files.rowCount(); ++r) {
        const QString stored = files.text(r, 2);
        const QString what = QStringLiteral("a(z) %1. csatolt fájl (%2. irat, %3, tárolva: %4)")
                                 .arg(files.toInt(r, 0))
                                 .arg(files.toInt(r, 1))
                                 .arg(files.text(r, 3), stored);
        const Attachments::Read read =
            Attachments::readStored(settings, stored, int(files.toInt(r, 5)), download, qint64(1) << 31);
        ++checked;
        if (!read.ok) {
            problems << QStringLiteral("Nem olvasható %1: %2").arg(what, read.message);
            continue;
        }
        const QString digest =
            QString::fromLatin1(QCryptographicHash::hash(read.bytes, QCryptographicHash::Sha256).toHex());
        if (digest.compare(files.text(r, 4), Qt::CaseInsensitive) != 0)
            problems << QStringLiteral("Megváltozott %1: a tartalma nem az, amit a tároláskor rögzítettek.").arg(what);
    }
    return problems;
}

} // namespace

int adminVerify(const QStringList &args)
{
    QCommandLineParser parser;
    AdminCli::addConnectionOptions(parser);
    parser.addOption({QStringLiteral("head"),
                      QStringLiteral("Egy korábban kiírt lánc-fej (SORSZÁM:HASH): a nyom addig a sorig nem "
                                     "változhatott."),
                      QStringLiteral("SORSZÁM:HASH")});
    parser.addOption({QStringLiteral("heads"),
                      QStringLiteral("A megadott fájlok (munkaállomások nyomfej.txt fájljai, a program "
                                     "szkript-mentései) minden ugyanerre az adatbázisra rögzített fejét "
                                     "összeveti a lánccal.")});
    parser.addOption({QStringLiteral("files"),
                      QStringLiteral("A csatolt fájlok tárolt másolatait is beolvassa, és összeveti a "
                                     "tároláskor rögzített SHA-256 értékükkel.")});
    parser.addOption({QStringLiteral("folder"),
                      QStringLiteral("A --files tárolási mappája (alapérték: a nyilvántartás beállítása "
                                     "szerint)."),
                      QStringLiteral("mappa")});
    parser.addPositionalArgument(QStringLiteral("fájl"), QStringLiteral("--heads esetén a fejeket őrző fájlok."),
                                 QStringLiteral("[fájl...]"));
    int exitCode = AdminCli::Ok;
    if (!AdminCli::parse(
            parser, args,
            QStringLiteral("A nyilvántartás változásnyomának (iktato_nyom) ellenőrzése: a nyom triggerei "
                           "a helyükön vannak-e változatlanul, a hash-lánc sorai hiánytalanok és "
                           "változatlanok-e, és az iratok, csatolt fájlok, másolati címzettek mai értékei "
                           "megegyeznek-e azzal, amit a nyom mond róluk. Kiírja az első hibát, vagy siker "
                           "esetén a lánc fejét (SORSZÁM:HASH). A haladást a hibakimenetre írja.\n"
                           "Kilépési kód: 0, ha a nyom ép; 1, ha nem (az első hibát megnevezi); 3, ha az "
                           "ellenőrzés nem végezhető el (nem érhető el a kiszolgáló, nincs jogosultság, "
                           "nem olvasható fájl)."),
            exitCode, std::numeric_limits<int>::max()))
        return exitCode;

    const QString database = AdminCli::requiredDatabase(parser);
    if (database.isEmpty())
        return AdminCli::Usage;
    TrailVerifier::Options options;
    if (parser.isSet(QStringLiteral("head"))) {
        TrailVerifier::Head head;
        if (!TrailVerifier::parseHead(parser.value(QStringLiteral("head")), head)) {
            AdminCli::err() << "Hibás lánc-fej: " << parser.value(QStringLiteral("head"))
                            << " (alakja: SORSZÁM:HASH, a HASH 64 hexadecimális jegy).\n";
            AdminCli::err().flush();
            return AdminCli::Usage;
        }
        options.heads << TrailVerifier::KnownHead{head, QStringLiteral("--head")};
    }
    const QStringList headFiles = parser.positionalArguments();
    if (parser.isSet(QStringLiteral("heads")) != !headFiles.isEmpty()) {
        AdminCli::err() << "Hiba: a --heads után a fejeket őrző fájlokat kell megadni (és csak akkor).\n";
        AdminCli::err().flush();
        return AdminCli::Usage;
    }
    int otherDatabase = 0;
    try {
        for (const QString &file : headFiles) {
            for (const TrailHeads::Recorded &r : TrailHeads::read(file)) {
                if (r.database != database) {
                    ++otherDatabase;
                    continue;
                }
                options.heads << TrailVerifier::KnownHead{
                    r.head, QStringLiteral("%1, %2. sor, %3").arg(file).arg(r.line).arg(r.when.toString(Qt::ISODate))};
            }
        }
    } catch (const KorvenaError &e) {
        AdminCli::err() << "Hiba: " << e.text() << "\n";
        AdminCli::err().flush();
        return AdminCli::CannotCheck;
    }
    Progress progress;
    options.progress = [&progress](const QString &stage, qint64 done, qint64 total) { progress(stage, done, total); };

    TrailVerifier::Result result;
    QStringList files;
    int filesChecked = 0;
    try {
        const ConnectionParams params = AdminCli::connectionParams(parser);
        Connection trail;
        Connection rows;
        AdminCli::connect(trail, params);
        AdminCli::connect(rows, params);
        result = TrailVerifier::verify(trail, rows, options);
        progress.end();
        if (result.ok && parser.isSet(QStringLiteral("files")))
            files = fileProblems(trail, parser.value(QStringLiteral("folder")), filesChecked);
    } catch (const KorvenaError &e) {
        progress.end();
        AdminCli::err() << "Az ellenőrzés nem végezhető el: " << e.text() << "\n";
        AdminCli::err().flush();
        return AdminCli::CannotCheck;
    }
    if (result.status == TrailVerifier::Status::CannotCheck) {
        AdminCli::err() << "Az ellenőrzés nem végezhető el: " << result.problem << "\n";
        AdminCli::err().flush();
        return AdminCli::CannotCheck;
    }
    if (!result.ok) {
        AdminCli::out() << "A változásnyom NEM ép: " << database << "\n" << result.problem << "\n";
        AdminCli::out().flush();
        return AdminCli::Failure;
    }
    if (!files.isEmpty()) {
        AdminCli::out() << "A változásnyom ép, de a csatolt fájlok közül " << files.size() << " / "
                        << filesChecked << " NEM egyezik a rögzítettel:\n"
                        << files.join(QLatin1Char('\n')) << "\n";
        AdminCli::out().flush();
        return AdminCli::Failure;
    }
    const qsizetype headsChecked = options.heads.size();
    AdminCli::out() << "A változásnyom ép: " << database << ", " << result.head.count << " sor"
                    << (parser.isSet(QStringLiteral("head")) ? QStringLiteral(", a megadott fejjel együtt")
                                                              : QString())
                    << ".\n";
    if (!headFiles.isEmpty())
        AdminCli::out() << "Ellenőrzött rögzített fejek: " << headsChecked
                        << (otherDatabase > 0 ? QStringLiteral(" (más adatbázisé, kihagyva: %1)").arg(otherDatabase)
                                              : QString())
                        << ".\n";
    if (parser.isSet(QStringLiteral("files")))
        AdminCli::out() << "Ellenőrzött csatolt fájlok: " << filesChecked << ", mind egyezik.\n";
    AdminCli::out() << "A lánc feje:\n"
                    << TrailVerifier::headText(result.head) << "\n"
                    << "Őrizze meg ezt a sort a kiszolgálón kívül (nyomtatott lista, mentési napló, "
                       "feljegyzés): később a --head kapcsolóval igazolható, hogy a nyom addig a sorig nem "
                       "változott.\n";
    AdminCli::out().flush();
    return AdminCli::Ok;
}
