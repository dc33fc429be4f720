#include "DocumentFixture.h"
#include "TestDatabase.h"
#include "common/SqlText.h"
#include "core/Accounts.h"
#include "core/Login.h"
#include "core/ProgramSettings.h"
#include "db/Connection.h"
#include "db/Dataset.h"
#include "db/DbError.h"
#include "db/DbHelpers.h"
#include "masterdata/MasterDataStore.h"
#include "register/Attachments.h"
#include "register/DocumentEdit.h"
#include "register/DocumentFilter.h"
#include "register/DocumentListQuery.h"
#include "register/Lending.h"
#include "register/Marking.h"

#include <QRandomGenerator>
#include <QTest>

using Accounts::Role;

Q_DECLARE_METATYPE(Accounts::Role)

// A register with personal accounts: what the server itself lets each role do, whatever
// the program would check. The accounts are made the way korvena-admin makes them.
class TestAccounts : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    QString m_tag; // accounts are server-wide: this run's own names
    const QString m_initial = QStringLiteral("kezdo-1");
    // A letter the register holds in latin2: the hash must be made of the bytes the link sends.
    const QString m_password = QStringLiteral("Őszi'jelszó\\2");

    QString account(Role role) const { return m_tag + Accounts::roleWord(role).left(3); }
    // An account of the server that is not this register's (another register's user).
    QString stranger() const { return m_tag + QStringLiteral("kul"); }

    std::unique_ptr<Connection> connectAs(Role role)
    {
        auto c = std::make_unique<Connection>();
        const AccountLogin login = logInWithAccount(*c, m_db->params(), account(role), m_password);
        if (login.outcome != AccountLogin::LoggedIn)
            qFatal("login failed");
        return c;
    }

    static bool isPrivilegeRefusal(unsigned code)
    {
        // Denied for a table, a column, a routine, a database; a global privilege; an
        // account statement; a routine that does not exist (the trail may have none).
        static const QList<unsigned> codes = {1044, 1045, 1142, 1143, 1227, 1370, 1305, 1410, 1211, 1698};
        return codes.contains(code);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDatabase>();
        m_tag = QStringLiteral("t%1").arg(QRandomGenerator::system()->bounded(100000, 999999));
        DocumentFixture::load();
        Accounts::installRoles(m_db->connection(), m_db->name());
        for (Role r : {Role::Reader, Role::Worker, Role::Administrator})
            Accounts::addUser(m_db->connection(), account(r), QString(), m_initial, r);
        m_db->connection().exec(QStringLiteral("CREATE USER ") + SqlLiteral(stranger()) +
                                QStringLiteral("@'%' IDENTIFIED BY 'idegen'"));
    }

    void cleanupTestCase()
    {
        if (!m_db)
            return;
        QStringList names = {stranger()};
        for (Role r : {Role::Reader, Role::Worker, Role::Administrator})
            names << account(r);
        for (const char *suffix : {"uj", "uj2", "ked", "ked2", "an1", "an2", "bel", "egy"})
            names << m_tag + QLatin1String(suffix);
        for (const QString &name : std::as_const(names))
            m_db->connection().exec(QStringLiteral("DROP USER IF EXISTS ") + SqlLiteral(name) +
                                    QStringLiteral("@'%'"));
        Accounts::dropRoles(m_db->connection(), m_db->name());
    }

    void firstLoginMustChooseAPassword_data()
    {
        QTest::addColumn<Role>("role");
        QTest::addColumn<bool>("administrator");
        QTest::addColumn<bool>("mayInsert");
        QTest::newRow("olvaso") << Role::Reader << false << false;
        QTest::newRow("munkatars") << Role::Worker << false << true;
        QTest::newRow("rendszergazda") << Role::Administrator << true << true;
    }

    void firstLoginMustChooseAPassword()
    {
        QFETCH(Role, role);
        QFETCH(bool, administrator);
        QFETCH(bool, mayInsert);
        Connection c;
        QCOMPARE(logInWithAccount(c, m_db->params(), account(role), QStringLiteral("rossz")).outcome,
                 AccountLogin::Refused);
        QCOMPARE(logInWithAccount(c, m_db->params(), account(role), m_initial).outcome,
                 AccountLogin::PasswordExpired);
        QVERIFY(!c.isOpen());
        changeAccountPassword(m_db->params(), account(role), m_initial, m_password);
        QCOMPARE(logInWithAccount(c, m_db->params(), account(role), m_initial).outcome,
                 AccountLogin::Refused);

        const AccountLogin login = logInWithAccount(c, m_db->params(), account(role), m_password);
        QCOMPARE(login.outcome, AccountLogin::LoggedIn);
        QCOMPARE(login.user.login, account(role));
        QCOMPARE(login.user.administrator, administrator);
        QCOMPARE(login.user.mayInsert, mayInsert);
        QCOMPARE(c.selectValue(QStringLiteral("SELECT CURRENT_ROLE()")).toString(),
                 Accounts::roleName(m_db->name(), role));
        // The program's other links (the list's, the console's) start in the same role.
        Connection second;
        second.open(c.params());
        QCOMPARE(second.selectValue(QStringLiteral("SELECT CURRENT_ROLE()")).toString(),
                 Accounts::roleName(m_db->name(), role));
    }

    void serverRefuses_data()
    {
        QTest::addColumn<Role>("role");
        QTest::addColumn<QString>("sql");
        const QList<std::pair<const char *, const char *>> everyRole = {
            {"delete the trail", "DELETE FROM iktato_nyom"},
            {"rewrite the trail", "UPDATE iktato_nyom SET fiok = 'valaki'"},
            {"add to the trail", "INSERT INTO iktato_nyom (sorszam) VALUES (999999)"},
            {"move the trail's head", "UPDATE iktato_nyom_fej SET darab = 0"},
            {"call the trail writer", "CALL sp_nyom_ir('iktato', 'U', 101, 101, '{}')"},
            {"restart the trail", "CALL sp_nyom_kezdet()"},
            {"write a file", "SELECT 1 INTO OUTFILE '/tmp/korvena-accounts-test'"},
            {"drop a trail trigger", "DROP TRIGGER tr_iktato_nyom_u"},
            {"change a table", "ALTER TABLE iktato ADD COLUMN x INT"},
            {"make a table", "CREATE TABLE x (a INT)"},
            {"server settings", "SET GLOBAL general_log = 1"},
            {"grant oneself everything", "GRANT ALL PRIVILEGES ON *.* TO CURRENT_USER()"},
            {"rewrite the journal", "UPDATE iktnaplo SET szoveg = ''"},
            // Accounts are the server's: no role reaches one that is not this register's,
            // neither directly nor through the account routines.
            {"make an account", "CREATE USER 'x'@'%'"},
            {"change an account", "ALTER USER %OTHER% ACCOUNT LOCK"},
            {"change the shared account", "ALTER USER 'korvena'@'%' PASSWORD EXPIRE"},
            {"rename an account", "RENAME USER %OTHER% TO 'x'@'%'"},
            {"drop an account", "DROP USER %OTHER%"},
            {"hand out a role", "GRANT %ROLE% TO %OTHER%"},
            {"tie a row to an account", "UPDATE felhasznalo SET fiok = %OTHERNAME% WHERE fiok IS NOT NULL"},
            {"add a row tied to an account", "INSERT INTO felhasznalo (felhkod, felhasznalo, fiok) VALUES "
                                             "(900, 'x', %OTHERNAME%)"},
            {"reset another's password", "CALL sp_fiok_jelszo(%OTHERNAME%, "
                                         "'*6BB4837EB74329105EE4568DDA7DC67ED2CA2AD9')"},
            {"reset the shared account's password", "CALL sp_fiok_jelszo('korvena', "
                                                    "'*6BB4837EB74329105EE4568DDA7DC67ED2CA2AD9')"},
            {"lock another's account", "CALL sp_fiok_zar(%OTHERNAME%, 'I')"},
            {"drop another's account", "CALL sp_fiok_torol(%OTHERNAME%)"},
            {"rename another's account", "CALL sp_fiok_atnevez(%OTHERNAME%, 'x')"},
            {"give another a role", "CALL sp_fiok_szerep(%OTHERNAME%, 'rendszergazda')"},
            {"take over an account", "CALL sp_fiok_uj(900, %OTHERNAME%, "
                                     "'*6BB4837EB74329105EE4568DDA7DC67ED2CA2AD9', 'olvaso')"},
            {"rename one's own onto another's", "CALL sp_fiok_atnevez(SUBSTRING_INDEX(USER(), '@', 1), "
                                                "%OTHERNAME%)"},
            {"call the account helpers", "CALL sp_fiok_szerep_ad(%OTHERNAME%, 'olvaso')"},
        };
        const QList<std::pair<const char *, const char *>> belowAdministrator = {
            {"make oneself administrator", "UPDATE felhasznalo SET rendszergazda = 'I' WHERE fiok = "
                                           "SUBSTRING_INDEX(CURRENT_USER(), '@', 1)"},
            {"read the password hashes", "SELECT jelszomd5 FROM felhasznalo"},
            {"set the counter", "UPDATE szamlalo SET ertek = 0"},
            {"call the counter", "CALL sp_szamlalo('iktato2', 0, 0, 1, @x)"},
            {"join a group", "INSERT INTO felhkod_csoport (felhkod, csoport) VALUES (99, 2)"},
            {"change the settings", "UPDATE beallit SET irasvedett = 'N'"},
            {"change a stored export", "DELETE FROM csvexp"},
            {"delete journal rows", "DELETE FROM iktnaplo"},
            {"change a message's link", "UPDATE uzenet SET link = 'http://pelda.hu/'"},
        };
        const QList<std::pair<const char *, const char *>> readerOnly = {
            {"edit a document", "UPDATE iktato SET targy = 'x' WHERE iktato = 101"},
            {"register a document", "CALL sp_iktato(-1, 1, 0, 0, 0, 0, 1)"},
            {"add a client", "INSERT INTO ugyfel (ugyfel, ugyfel_nev) VALUES (900, 'x')"},
            {"attach a file", "INSERT INTO iktato_file (iktato, filenev) VALUES (101, 'x')"},
            {"mark a status", "CALL sp_setstatusz(101, 1, 1)"},
        };
        for (Role r : {Role::Reader, Role::Worker, Role::Administrator}) {
            const QByteArray word = Accounts::roleWord(r).toLatin1();
            auto rows = everyRole;
            if (r != Role::Administrator)
                rows += belowAdministrator;
            if (r == Role::Reader)
                rows += readerOnly;
            for (const auto &[what, sql] : rows)
                QTest::addRow("%s: %s", word.constData(), what) << r << QString::fromUtf8(sql);
        }
    }

    void serverRefuses()
    {
        QFETCH(Role, role);
        QFETCH(QString, sql);
        sql.replace(QLatin1String("%OTHER%"), SqlLiteral(stranger()) + QStringLiteral("@'%'"));
        sql.replace(QLatin1String("%OTHERNAME%"), SqlLiteral(stranger()));
        sql.replace(QLatin1String("%ROLE%"), Accounts::roleName(m_db->name(), Role::Administrator));
        const auto c = connectAs(role);
        try {
            c->exec(sql);
            QFAIL("the server did it");
        } catch (const DbError &e) {
            QVERIFY2(isPrivilegeRefusal(e.code()), qPrintable(e.text()));
        }
    }

    void noRoleReadsFiles()
    {
        for (Role r : {Role::Reader, Role::Worker, Role::Administrator})
            QVERIFY(connectAs(r)->selectValue(QStringLiteral("SELECT LOAD_FILE('/etc/hostname')")).isNull());
    }

    // A worker does the day's work through the program's own code, and the trail names
    // the worker's account for every change.
    void workerRegistersEditsAttachesLendsAndMarks()
    {
        const auto c = connectAs(Role::Worker);
        CurrentConnectionScope scope(c.get());
        const int user = int(c->selectValue(QStringLiteral("SELECT felhkod FROM felhasznalo WHERE fiok = ") +
                                            SqlLiteral(account(Role::Worker)))
                                 .toInt());

        DocumentEdit edit = DocumentEdit::create(NewDocumentAnswers{}, 0, user);
        const qint64 key = edit.key();
        edit.record().setValue(u"targy", QStringLiteral("Saját fiókkal iktatva"));
        edit.addChange(QStringLiteral("Tárgy"), QStringLiteral("Saját fiókkal iktatva"));
        edit.save();
        ExecSql(Attachments::insertStatement(key, QStringLiteral("%1_1.pdf").arg(key),
                                             QStringLiteral("level.pdf"), user, QString()));
        ExecSql(Lending::lendStatement(key, QDate(2024, 5, 6), QStringLiteral("Kiss Péter")));
        Marking::setMark(key, QStringLiteral("I"));
        Marking::setStatus(key, user, 1);

        QCOMPARE(
            SelectText(QStringLiteral("SELECT CONCAT(targy, '|', kolcsonadva, '|', IFNULL(statusz, '')) FROM "
                                      "iktato WHERE iktato = ") +
                           SqlInt(key),
                       QString()),
            QStringLiteral("Saját fiókkal iktatva|I|1"));
        const Dataset trail = c->query(QStringLiteral("SELECT DISTINCT SUBSTRING_INDEX(fiok, '@', 1) FROM "
                                                      "iktato_nyom WHERE iktato = ") +
                                       SqlInt(key));
        QCOMPARE(trail.rowCount(), 1);
        QCOMPARE(trail.text(0, 0), account(Role::Worker));
    }

    void readerListsAndSearches()
    {
        const auto c = connectAs(Role::Reader);
        CurrentConnectionScope scope(c.get());
        DocumentFilter filter;
        DocumentListQuery query;
        query.setCondition(filter.compose(Incoming, 1) + documentSearchPiece(QStringLiteral("pécsi")));
        Dataset list;
        query.open(*c, list, ProgramSettings{});
        QCOMPARE(list.rowCount(), 1);
        // The user list (the journal's user filter) shows no password hashes.
        const Dataset users = c->query(QStringLiteral("SELECT * FROM vw_felhasznalo"));
        QVERIFY(users.rowCount() >= 4);
        QCOMPARE(users.fieldIndex(u"jelszomd5"), -1);
        // It marks a message read.
        c->exec(QStringLiteral("UPDATE uzenet SET olvasva = 'I', dat_olvasva = NOW() WHERE uzenet > 0"));
    }

    // The administrator's own account makes, renames, locks and drops accounts, and hands
    // out the roles of this register.
    void administratorManagesAccounts()
    {
        const auto admin = connectAs(Role::Administrator);
        const QString fresh = m_tag + QStringLiteral("uj");
        const QString renamed = m_tag + QStringLiteral("uj2");
        Accounts::addUser(*admin, fresh, QStringLiteral("Új Ember"), m_initial, Role::Worker);
        Accounts::setUserRole(*admin, fresh, Role::Administrator);
        Accounts::setUserRole(*admin, fresh, Role::Reader);
        changeAccountPassword(m_db->params(), fresh, m_initial, m_password);

        Connection c;
        AccountLogin login = logInWithAccount(c, m_db->params(), fresh, m_password);
        QCOMPARE(login.outcome, AccountLogin::LoggedIn);
        QCOMPARE(c.selectValue(QStringLiteral("SELECT CURRENT_ROLE()")).toString(),
                 Accounts::roleName(m_db->name(), Role::Reader));
        QVERIFY(!login.user.mayInsert);
        c.close();

        Accounts::setAccountLocked(*admin, fresh, true);
        QCOMPARE(logInWithAccount(c, m_db->params(), fresh, m_password).outcome, AccountLogin::Refused);
        Accounts::setAccountLocked(*admin, fresh, false);
        Accounts::renameAccount(*admin, fresh, renamed);
        admin->exec(QStringLiteral("UPDATE felhasznalo SET felhasznalo = ") + SqlLiteral(renamed) +
                    QStringLiteral(" WHERE fiok = ") + SqlLiteral(renamed));
        QCOMPARE(logInWithAccount(c, m_db->params(), renamed, m_password).outcome, AccountLogin::LoggedIn);
        c.close();

        Accounts::removeUser(*admin, renamed);
        QVERIFY(!Accounts::accountExists(m_db->connection(), renamed));
        QCOMPARE(logInWithAccount(c, m_db->params(), renamed, m_password).outcome, AccountLogin::Refused);
    }

    // The user screen's saving: the account follows the row.
    void userScreenKeepsTheAccountWithTheRow()
    {
        const auto admin = connectAs(Role::Administrator);
        CurrentConnectionScope scope(admin.get());
        const QString login = m_tag + QStringLiteral("ked");
        EditRecord record = MasterDataStore::newUser();
        record.setValue(u"felhasznalo", login);
        record.setValue(u"felhasznalo_nev", QStringLiteral("Kedves Kata"));
        const int key = MasterDataStore::saveUserWithAccount(true, -1, record, {}, m_initial);
        QVERIFY(
            SelectText(QStringLiteral("SELECT IFNULL(jelszomd5, 'nincs') FROM felhasznalo WHERE felhkod = ") +
                           SqlInt(key),
                       QString()) == QStringLiteral("nincs"));
        Connection c;
        QCOMPARE(logInWithAccount(c, m_db->params(), login, m_initial).outcome,
                 AccountLogin::PasswordExpired);
        changeAccountPassword(m_db->params(), login, m_initial, m_password);
        QCOMPARE(logInWithAccount(c, m_db->params(), login, m_password).outcome, AccountLogin::LoggedIn);
        QCOMPARE(c.selectValue(QStringLiteral("SELECT CURRENT_ROLE()")).toString(),
                 Accounts::roleName(m_db->name(), Role::Worker));
        c.close();

        // Renamed, made a reader, and its password reset in one save.
        const QString renamed = m_tag + QStringLiteral("ked2");
        EditRecord edited = record;
        edited.setValue(u"felhasznalo", renamed);
        for (const char *flag : {"canins", "canedit", "candel"})
            edited.setValue(QString::fromLatin1(flag), QStringLiteral("N"));
        MasterDataStore::saveUserWithAccount(false, key, edited,
                                             {QStringLiteral("felhasznalo"), QStringLiteral("canins"),
                                              QStringLiteral("canedit"), QStringLiteral("candel")},
                                             QStringLiteral("uj-kezdo"));
        QVERIFY(!Accounts::accountExists(m_db->connection(), login));
        QCOMPARE(logInWithAccount(c, m_db->params(), renamed, QStringLiteral("uj-kezdo")).outcome,
                 AccountLogin::PasswordExpired);
        changeAccountPassword(m_db->params(), renamed, QStringLiteral("uj-kezdo"), m_password);
        QCOMPARE(logInWithAccount(c, m_db->params(), renamed, m_password).outcome, AccountLogin::LoggedIn);
        QCOMPARE(c.selectValue(QStringLiteral("SELECT CURRENT_ROLE()")).toString(),
                 Accounts::roleName(m_db->name(), Role::Reader));
        c.close();

        // Deleting the user locks the account; the row keeps its name.
        MasterDataStore::lockUserAccount(key);
        QCOMPARE(logInWithAccount(c, m_db->params(), renamed, m_password).outcome, AccountLogin::Refused);
    }

    // A user whose row cannot be written whole leaves neither a row nor an account, and
    // one whose account cannot be made leaves no row.
    void addUserLeavesNothingHalfMade_data()
    {
        QTest::addColumn<bool>("groupRowFails");
        QTest::addColumn<bool>("nameTaken");
        QTest::newRow("the group row fails") << true << false;
        QTest::newRow("the name is another's account") << false << true;
    }

    void addUserLeavesNothingHalfMade()
    {
        QFETCH(bool, groupRowFails);
        QFETCH(bool, nameTaken);
        Connection &owner = m_db->connection();
        const QString login = nameTaken ? stranger() : m_tag + QStringLiteral("egy");
        owner.exec(QStringLiteral("UPDATE beallit SET alapcsoport = IFNULL(alapcsoport, 1)"));
        if (groupRowFails)
            owner.exec(
                QStringLiteral("CREATE TRIGGER tr_proba_csoport BEFORE INSERT ON felhkod_csoport FOR EACH "
                               "ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'proba'"));
        const auto drop = qScopeGuard([&] {
            try {
                owner.exec(QStringLiteral("DROP TRIGGER IF EXISTS tr_proba_csoport"));
            } catch (...) {
            }
        });
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 Accounts::addUser(owner, login, QString(), m_initial, Role::Reader));
        QCOMPARE(owner
                     .selectValue(QStringLiteral("SELECT COUNT(*) FROM felhasznalo WHERE felhasznalo = ") +
                                  SqlLiteral(login))
                     .toInt(),
                 0);
        QCOMPARE(Accounts::accountExists(owner, login), nameTaken);
    }

    void renameThatTheRowRefusesKeepsTheLogin_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("newLogin");
        QTest::addColumn<QString>("fullName");
        // A deleted user without an account holds the login code.
        QTest::newRow("onto a deleted user's login")
            << QStringLiteral("an1") << QStringLiteral("bel") << QStringLiteral("Anna");
        QTest::newRow("the row refused by the server")
            << QStringLiteral("an2") << QStringLiteral("an2x") << QString(300, QLatin1Char('A'));
    }

    void renameThatTheRowRefusesKeepsTheLogin()
    {
        QFETCH(QString, login);
        QFETCH(QString, newLogin);
        QFETCH(QString, fullName);
        login.prepend(m_tag);
        newLogin.prepend(m_tag);
        const auto admin = connectAs(Role::Administrator);
        CurrentConnectionScope scope(admin.get());
        ExecSql(
            QStringLiteral("INSERT IGNORE INTO felhasznalo (felhkod, felhasznalo, felhasznalo_nev, torolve) "
                           "VALUES (950, ") +
            SqlLiteral(QString(m_tag + QStringLiteral("bel"))) + QStringLiteral(", 'Régi Béla', 'I')"));
        EditRecord record = MasterDataStore::newUser();
        record.setValue(u"felhasznalo", login);
        record.setValue(u"felhasznalo_nev", QStringLiteral("Anna"));
        const int key = MasterDataStore::saveUserWithAccount(true, -1, record, {}, m_initial);
        changeAccountPassword(m_db->params(), login, m_initial, m_password);

        EditRecord edited = record;
        edited.setValue(u"felhasznalo", newLogin);
        edited.setValue(u"felhasznalo_nev", fullName);
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 MasterDataStore::saveUserWithAccount(
                                     false, key, edited,
                                     {QStringLiteral("felhasznalo"), QStringLiteral("felhasznalo_nev")},
                                     QString()));
        QCOMPARE(SelectText(QStringLiteral(
                                "SELECT CONCAT(felhasznalo, '|', fiok) FROM felhasznalo WHERE felhkod = ") +
                                SqlInt(key),
                            QString()),
                 login + QLatin1Char('|') + login);
        Connection c;
        QCOMPARE(logInWithAccount(c, m_db->params(), login, m_password).outcome, AccountLogin::LoggedIn);
        QVERIFY(!Accounts::accountExists(m_db->connection(), newLogin));
    }
};

QTEST_GUILESS_MAIN(TestAccounts)
#include "tst_accounts.moc"
