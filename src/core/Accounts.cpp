#include "core/Accounts.h"

#include "common/SqlText.h"
#include "core/RegisterSchema.h"
#include "core/SessionUser.h"
#include "db/Connection.h"
#include "db/Dataset.h"
#include "db/DbError.h"
#include "db/Latin2.h"
#include "db/SqlScript.h"
#include "db/UnitOfWork.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

namespace Accounts {

namespace {

const Role kRoles[] = {Role::Reader, Role::Worker, Role::Administrator};

// Account statements commit on their own: each is a unit by itself, re-run only when
// the server failed it whole.
void run(Connection &c, const QString &sql)
{
    RunUnit(
        c, [&] { c.exec(sql); }, UnitKind::Routine);
}

QString quotedRole(const QString &database, Role role)
{
    return QuotedIdentifier(roleName(database, role));
}

QString accountSql(const QString &account)
{
    checkAccountName(account);
    return SqlLiteral(account) + QStringLiteral("@'%'");
}

// What each role may do on a table beyond what the role below it may. Every role
// reads every table (the password column excepted) and no role writes the trail.
struct TableGrant
{
    const char *table;
    const char *reader; // besides SELECT
    const char *worker;
};

// Tables that are not listed are the administration's: written by the administrator
// role alone.
const TableGrant kTableGrants[] = {
    {"iktato", "", "INSERT, UPDATE"},
    {"iktato_file", "", "INSERT, UPDATE, DELETE"},
    {"iktato_szoveg", "", "INSERT, UPDATE, DELETE"},
    {"iktnaplo", "", "INSERT"},
    {"masolat", "", "INSERT, UPDATE, DELETE"},
    {"ugyfel", "", "INSERT, UPDATE, DELETE"},
    {"irsz", "", "INSERT, UPDATE, DELETE"},
    {"foszam", "", "INSERT, UPDATE, DELETE"},
    {"projekt", "", "INSERT, UPDATE, DELETE"},
    {"munkaszam", "", "INSERT, UPDATE, DELETE"},
    {"tipus", "", "INSERT, UPDATE, DELETE"},
    {"egyebcsop", "", "INSERT, UPDATE, DELETE"},
    {"sv_file", "", "INSERT, UPDATE, DELETE"},
    // Each print works on its own session's rows.
    {"vkod", "INSERT, UPDATE, DELETE", ""},
    // A message read is marked so by whoever read it; its text and link stay.
    {"uzenet", "UPDATE (olvasva, dat_olvasva)", ""},
};

// The routines a role may call; the rest (the counters' and the trail's) run only
// inside these, with their definer's rights.
const char *const kReaderRoutines[] = {"fn_iktatoaz", "sp_boritek", "sp_kiadott"};
const char *const kWorkerRoutines[] = {"sp_iktato", "sp_maxaz2", "sp_setstatusz", "sp_svadd"};
// The account statements; their helpers (sp_fiok_hivo, ...) are no role's.
const char *const kAdministratorRoutines[] = {"sp_fiok_uj",  "sp_fiok_szerep", "sp_fiok_atnevez",
                                              "sp_fiok_zar", "sp_fiok_jelszo", "sp_fiok_torol"};

void call(Connection &c, const QString &routine, const QStringList &arguments)
{
    run(c, QStringLiteral("CALL ") + routine + QLatin1Char('(') + arguments.join(QStringLiteral(", ")) +
               QLatin1Char(')'));
}

// The routines server/accounts.sql makes, with their definer the owner running it.
void installAccountRoutines(Connection &owner)
{
    const QString path = QDir(RegisterSchema::serverDir()).filePath(QStringLiteral("accounts.sql"));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw KorvenaError(QStringLiteral("Nem olvasható a nyilvántartás leíró fájlja: %1 (%2)")
                               .arg(QDir::toNativeSeparators(path), f.errorString()));
    for (const QString &statement : SqlScript::split(QString::fromUtf8(f.readAll())))
        run(owner, statement);
}

bool isTrailTable(const QString &table)
{
    return table.startsWith(QLatin1String("iktato_nyom"));
}

template <size_t N> bool listed(const char *const (&names)[N], const QString &name)
{
    for (const char *n : names)
        if (name == QLatin1String(n))
            return true;
    return false;
}

} // namespace

QString roleWord(Role role)
{
    switch (role) {
    case Role::Reader:
        return QStringLiteral("olvaso");
    case Role::Worker:
        return QStringLiteral("munkatars");
    case Role::Administrator:
        break;
    }
    return QStringLiteral("rendszergazda");
}

std::optional<Role> roleFromWord(const QString &word)
{
    for (Role r : kRoles)
        if (roleWord(r) == word)
            return r;
    return std::nullopt;
}

QString roleName(const QString &database, Role role)
{
    return database + QLatin1Char('_') + roleWord(role);
}

Role roleForRights(const SessionUser &user)
{
    if (user.administrator)
        return Role::Administrator;
    if (user.masterDataEditing || user.mayInsert || user.mayEdit || user.mayDelete)
        return Role::Worker;
    return Role::Reader;
}

void applyRoleRights(SessionUser &user, Role role)
{
    user.administrator = role == Role::Administrator;
    user.masterDataEditing = role == Role::Administrator;
    user.mayInsert = user.mayEdit = user.mayDelete = role != Role::Reader;
}

void checkAccountName(const QString &name)
{
    bool ok = !name.isEmpty() && name.size() <= 20 && Latin2::canEncode(name);
    for (QChar c : name)
        if (c == QLatin1Char('@') || c == QLatin1Char('\'') || c == QLatin1Char('"') ||
            c == QLatin1Char('`') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control ||
            c.isSpace())
            ok = false;
    if (!ok)
        throw KorvenaError(QStringLiteral("Érvénytelen fióknév: '%1' (1–20 karakter; szóköz, @, idézőjel és "
                                          "fordított perjel nélkül).")
                               .arg(name));
}

QString passwordHash(const QString &password)
{
    const QByteArray once = QCryptographicHash::hash(Latin2::encode(password), QCryptographicHash::Sha1);
    return QLatin1Char('*') +
           QString::fromLatin1(QCryptographicHash::hash(once, QCryptographicHash::Sha1).toHex().toUpper());
}

void installRoles(Connection &owner, const QString &database)
{
    const QString db = QuotedIdentifier(database);
    const QString reader = quotedRole(database, Role::Reader);
    const QString worker = quotedRole(database, Role::Worker);
    const QString admin = quotedRole(database, Role::Administrator);
    run(owner, QStringLiteral("USE ") + db);
    installAccountRoutines(owner);
    for (Role r : kRoles) {
        run(owner, QStringLiteral("CREATE ROLE IF NOT EXISTS ") + quotedRole(database, r));
        // What an earlier version granted goes: the grants below are the whole of it.
        run(owner, QStringLiteral("REVOKE ALL PRIVILEGES, GRANT OPTION FROM ") + quotedRole(database, r));
    }
    // An earlier version let administrators hand out the roles themselves; now only the
    // account routines do, so nobody but the owner keeps the admin option.
    const Dataset admitted = owner.query(
        QStringLiteral(
            "SELECT User, Host, Role FROM mysql.roles_mapping WHERE Admin_option = 'Y' AND Role IN (") +
        SqlLiteral(roleName(database, Role::Reader)) + QStringLiteral(", ") +
        SqlLiteral(roleName(database, Role::Worker)) + QStringLiteral(", ") +
        SqlLiteral(roleName(database, Role::Administrator)) +
        QStringLiteral(") AND CONCAT(User, '@', Host) <> CURRENT_USER()"));
    for (int row = 0; row < admitted.rowCount(); ++row) {
        const QString grantee =
            admitted.text(row, 1).isEmpty()
                ? QuotedIdentifier(admitted.text(row, 0))
                : SqlLiteral(admitted.text(row, 0)) + QLatin1Char('@') + SqlLiteral(admitted.text(row, 1));
        run(owner, QStringLiteral("REVOKE ADMIN OPTION FOR ") + QuotedIdentifier(admitted.text(row, 2)) +
                       QStringLiteral(" FROM ") + grantee);
    }
    run(owner, QStringLiteral("GRANT ") + reader + QStringLiteral(" TO ") + worker);
    run(owner, QStringLiteral("GRANT ") + worker + QStringLiteral(" TO ") + admin);

    const Dataset objects = owner.query(
        QStringLiteral("SELECT TABLE_NAME, TABLE_TYPE FROM information_schema.TABLES WHERE TABLE_SCHEMA = ") +
        SqlLiteral(database) + QStringLiteral(" ORDER BY 1"));
    for (int row = 0; row < objects.rowCount(); ++row) {
        const QString table = objects.text(row, 0);
        const QString target = db + QLatin1Char('.') + QuotedIdentifier(table);
        const auto grant = [&](const QString &privileges, const QString &role) {
            if (!privileges.isEmpty())
                run(owner, QStringLiteral("GRANT ") + privileges + QStringLiteral(" ON ") + target +
                               QStringLiteral(" TO ") + role);
        };
        if (table == QLatin1String("felhasznalo")) {
            // Nobody but the administrators reads the stored password hashes.
            const Dataset columns = owner.query(
                QStringLiteral("SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = ") +
                SqlLiteral(database) +
                QStringLiteral(" AND TABLE_NAME = 'felhasznalo' AND COLUMN_NAME <> "
                               "'jelszomd5' ORDER BY ORDINAL_POSITION"));
            QStringList names;
            for (int c = 0; c < columns.rowCount(); ++c)
                names << QuotedIdentifier(columns.text(c, 0));
            grant(QStringLiteral("SELECT (") + names.join(QStringLiteral(", ")) + QLatin1Char(')'), reader);
            // The account routines alone write fiok: it is what they trust an account
            // to be this register's by.
            QStringList written;
            for (const QString &n : std::as_const(names))
                if (n != QuotedIdentifier(QStringLiteral("fiok")))
                    written << n;
            written << QuotedIdentifier(QStringLiteral("jelszomd5"));
            const QString columnList = written.join(QStringLiteral(", "));
            grant(QStringLiteral("SELECT, INSERT (") + columnList + QStringLiteral("), UPDATE (") +
                      columnList + QStringLiteral("), DELETE"),
                  admin);
            continue;
        }
        grant(QStringLiteral("SELECT"), reader);
        if (objects.text(row, 1) == QLatin1String("VIEW") || isTrailTable(table))
            continue;
        // Journal rows are added, never changed afterwards, not even by an administrator.
        const bool appendOnly = table == QLatin1String("iktnaplo");
        const TableGrant *known = nullptr;
        for (const TableGrant &g : kTableGrants)
            if (table == QLatin1String(g.table))
                known = &g;
        if (known) {
            grant(QLatin1String(known->reader), reader);
            grant(QLatin1String(known->worker), worker);
        }
        if (!appendOnly)
            grant(QStringLiteral("INSERT, UPDATE, DELETE"), admin);
    }

    const Dataset routines = owner.query(
        QStringLiteral(
            "SELECT ROUTINE_NAME, ROUTINE_TYPE FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA = ") +
        SqlLiteral(database) + QStringLiteral(" ORDER BY 1"));
    for (int row = 0; row < routines.rowCount(); ++row) {
        const QString name = routines.text(row, 0);
        const QString role = listed(kReaderRoutines, name)          ? reader
                             : listed(kWorkerRoutines, name)        ? worker
                             : listed(kAdministratorRoutines, name) ? admin
                                                                    : QString();
        if (!role.isEmpty())
            run(owner, QStringLiteral("GRANT EXECUTE ON ") + routines.text(row, 1) + QLatin1Char(' ') + db +
                           QLatin1Char('.') + QuotedIdentifier(name) + QStringLiteral(" TO ") + role);
    }
}

void dropRoles(Connection &owner, const QString &database)
{
    for (Role r : kRoles)
        run(owner, QStringLiteral("DROP ROLE IF EXISTS ") + quotedRole(database, r));
    const Dataset routines = owner.query(
        QStringLiteral(
            "SELECT ROUTINE_NAME FROM information_schema.ROUTINES WHERE ROUTINE_TYPE = 'PROCEDURE' "
            "AND ROUTINE_NAME LIKE 'sp\\_fiok\\_%' AND ROUTINE_SCHEMA = ") +
        SqlLiteral(database));
    for (int row = 0; row < routines.rowCount(); ++row)
        run(owner, QStringLiteral("DROP PROCEDURE IF EXISTS ") + QuotedIdentifier(database) +
                       QLatin1Char('.') + QuotedIdentifier(routines.text(row, 0)));
}

bool rolesExist(Connection &connection, const QString &database)
{
    // Roles are rows of mysql.user that a plain account cannot read; a session
    // sees the roles it holds in APPLICABLE_ROLES, the owner sees them all.
    const QString name = SqlLiteral(roleName(database, Role::Reader));
    const QVariant held = connection.selectValue(
        QStringLiteral("SELECT COUNT(*) FROM information_schema.APPLICABLE_ROLES WHERE ROLE_NAME = ") + name);
    if (held.toInt() > 0)
        return true;
    try {
        return connection
                   .selectValue(
                       QStringLiteral("SELECT COUNT(*) FROM mysql.user WHERE is_role = 'Y' AND User = ") +
                       name)
                   .toInt() > 0;
    } catch (const DbError &) {
        return false;
    }
}

void createAccount(Connection &c, int user, const QString &account, const QString &password, Role role)
{
    checkAccountName(account);
    call(c, QStringLiteral("sp_fiok_uj"),
         {SqlInt(user), SqlLiteral(account), SqlLiteral(passwordHash(password)), SqlLiteral(roleWord(role))});
}

void setAccountRole(Connection &c, const QString &account, Role role)
{
    call(c, QStringLiteral("sp_fiok_szerep"), {SqlLiteral(account), SqlLiteral(roleWord(role))});
}

void renameAccount(Connection &c, const QString &from, const QString &to)
{
    checkAccountName(to);
    call(c, QStringLiteral("sp_fiok_atnevez"), {SqlLiteral(from), SqlLiteral(to)});
}

void setAccountLocked(Connection &c, const QString &account, bool locked)
{
    call(c, QStringLiteral("sp_fiok_zar"),
         {SqlLiteral(account), SqlLiteral(QLatin1String(locked ? "I" : "N"))});
}

void dropAccount(Connection &c, const QString &account)
{
    call(c, QStringLiteral("sp_fiok_torol"), {SqlLiteral(account)});
}

void resetPassword(Connection &c, const QString &account, const QString &password)
{
    call(c, QStringLiteral("sp_fiok_jelszo"), {SqlLiteral(account), SqlLiteral(passwordHash(password))});
}

// Reading another account's grants takes the owner's rights.
bool accountExists(Connection &c, const QString &account)
{
    const QString user = accountSql(account);
    try {
        c.query(QStringLiteral("SHOW GRANTS FOR ") + user);
        return true;
    } catch (const DbError &e) {
        if (e.code() == 1141) // no such grant: no such account
            return false;
        throw;
    }
}

void setOwnPassword(Connection &c, const QString &password)
{
    run(c, QStringLiteral("SET PASSWORD = ") + SqlLiteral(passwordHash(password)));
}

std::optional<Role> activateRole(Connection &c, const QString &database)
{
    const Dataset held = c.query(QStringLiteral("SELECT ROLE_NAME FROM information_schema.APPLICABLE_ROLES"));
    std::optional<Role> best;
    for (int row = 0; row < held.rowCount(); ++row)
        for (Role r : kRoles)
            if (held.text(row, 0) == roleName(database, r) && (!best || int(r) > int(*best)))
                best = r;
    if (!best)
        return std::nullopt;
    const QString role = quotedRole(database, *best);
    run(c, QStringLiteral("SET ROLE ") + role);
    run(c, QStringLiteral("SET DEFAULT ROLE ") + role);
    return best;
}

namespace {

QString flagsAssignment(Role role)
{
    SessionUser u;
    applyRoleRights(u, role);
    const auto flag = [](bool on) { return on ? QStringLiteral("'I'") : QStringLiteral("'N'"); };
    return QStringLiteral("rendszergazda = ") + flag(u.administrator) +
           QStringLiteral(", torzsszerkeszt = ") + flag(u.masterDataEditing) + QStringLiteral(", canins = ") +
           flag(u.mayInsert) + QStringLiteral(", canedit = ") + flag(u.mayEdit) +
           QStringLiteral(", candel = ") + flag(u.mayDelete);
}

} // namespace

int addUser(Connection &c, const QString &login, const QString &fullName, const QString &password, Role role)
{
    checkAccountName(login);
    const Dataset existing =
        c.query(QStringLiteral("SELECT felhkod, fiok, torolve FROM felhasznalo WHERE felhasznalo = ") +
                SqlLiteral(login));
    if (!existing.isEmpty() && (!existing.isNull(0, 1) || existing.text(0, 2) == QLatin1String("I")))
        throw KorvenaError(QStringLiteral("Felhasználó már létezik: ") + login);
    // The account is tied to a row, so the row comes first.
    if (!existing.isEmpty()) {
        const int key = int(existing.toInt(0, 0, 0));
        run(c, QStringLiteral("UPDATE felhasznalo SET ") + flagsAssignment(role) +
                   QStringLiteral(" WHERE felhkod = ") + SqlInt(key));
        createAccount(c, key, login, password, role);
        return key;
    }
    int key = 0;
    RunUnit(c, [&] {
        key = c.selectValue(QStringLiteral("SELECT IFNULL(MAX(felhkod), 0) + 1 FROM felhasznalo")).toInt();
        c.exec(QStringLiteral("INSERT INTO felhasznalo SET felhkod = ") + SqlInt(key) +
               QStringLiteral(", felhasznalo = ") + SqlLiteral(login) +
               QStringLiteral(", felhasznalo_nev = ") + SqlLiteral(fullName.isEmpty() ? login : fullName) +
               QStringLiteral(", csaksajat = 'N', jelszomd5 = NULL, torolve = 'N', ") +
               flagsAssignment(role));
        // Documents go to the default group while groups are not used; a user who is
        // no member of it would not see his own.
        c.exec(QStringLiteral("INSERT IGNORE INTO felhkod_csoport (felhkod, csoport) SELECT ") + SqlInt(key) +
               QStringLiteral(", alapcsoport FROM beallit WHERE alapcsoport IS NOT NULL LIMIT 1"));
    });
    try {
        createAccount(c, key, login, password, role);
    } catch (...) {
        RunUnit(c, [&] {
            c.exec(QStringLiteral("DELETE FROM felhkod_csoport WHERE felhkod = ") + SqlInt(key));
            c.exec(QStringLiteral("DELETE FROM felhasznalo WHERE felhkod = ") + SqlInt(key));
        });
        throw;
    }
    return key;
}

void resetUserPassword(Connection &c, const QString &login, const QString &password)
{
    if (!c.selectValue(QStringLiteral("SELECT felhkod FROM felhasznalo WHERE fiok = ") + SqlLiteral(login) +
                       QStringLiteral(" AND torolve = 'N'"))
             .isValid())
        throw KorvenaError(QStringLiteral("Nincs ilyen felhasználó: ") + login);
    resetPassword(c, login, password);
}

void setUserRole(Connection &c, const QString &login, Role role)
{
    const QVariant key = c.selectValue(QStringLiteral("SELECT felhkod FROM felhasznalo WHERE fiok = ") +
                                       SqlLiteral(login) + QStringLiteral(" AND torolve = 'N'"));
    if (!key.isValid())
        throw KorvenaError(QStringLiteral("Nincs ilyen felhasználó: ") + login);
    setAccountRole(c, login, role);
    run(c, QStringLiteral("UPDATE felhasznalo SET ") + flagsAssignment(role) +
               QStringLiteral(" WHERE felhkod = ") + SqlInt(key));
}

void removeUser(Connection &c, const QString &login)
{
    const QVariant key =
        c.selectValue(QStringLiteral("SELECT felhkod FROM felhasznalo WHERE fiok = ") + SqlLiteral(login));
    if (!key.isValid())
        throw KorvenaError(QStringLiteral("Nincs ilyen felhasználó: ") + login);
    dropAccount(c, login);
    run(c, QStringLiteral("UPDATE felhasznalo SET torolve = 'I', dat_torolve = NOW() WHERE felhkod = ") +
               SqlInt(key));
}

QString randomPassword()
{
    static const QLatin1StringView letters("abcdefghjkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789");
    QString out;
    for (int i = 0; i < 12; ++i)
        out += letters.at(QRandomGenerator::system()->bounded(int(letters.size())));
    return out;
}

} // namespace Accounts
