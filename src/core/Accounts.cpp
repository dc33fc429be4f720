#include "core/Accounts.h"

#include "common/SqlText.h"
#include "core/SessionUser.h"
#include "db/Connection.h"
#include "db/Dataset.h"
#include "db/DbError.h"
#include "db/Latin2.h"
#include "db/UnitOfWork.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace Accounts {

namespace {

const Role kRoles[] = {Role::Reader, Role::Worker, Role::Administrator};

// Account statements commit on their own: each is a unit by itself, re-run only when
// the server failed it whole.
void run(Connection &c, const QString &sql)
{
    RunUnit(c, [&] { c.exec(sql); }, UnitKind::Routine);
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
    // A message read is marked so by whoever read it.
    {"uzenet", "UPDATE", ""},
};

// The routines a role may call; the rest (the counters' and the trail's) run only
// inside these, with their definer's rights.
const char *const kReaderRoutines[] = {"fn_iktatoaz", "sp_boritek", "sp_kiadott"};
const char *const kWorkerRoutines[] = {"sp_iktato", "sp_maxaz2", "sp_setstatusz", "sp_svadd"};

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
    for (Role r : kRoles) {
        run(owner, QStringLiteral("CREATE ROLE IF NOT EXISTS ") + quotedRole(database, r));
        // What an earlier version granted goes: the grants below are the whole of it.
        run(owner, QStringLiteral("REVOKE ALL PRIVILEGES, GRANT OPTION FROM ") + quotedRole(database, r));
    }
    run(owner, QStringLiteral("GRANT ") + reader + QStringLiteral(" TO ") + worker);
    // Administrators hand out the roles: the grant option on every one of them.
    run(owner, QStringLiteral("GRANT ") + worker + QStringLiteral(" TO ") + admin +
               QStringLiteral(" WITH ADMIN OPTION"));
    run(owner, QStringLiteral("GRANT ") + reader + QStringLiteral(" TO ") + admin +
               QStringLiteral(" WITH ADMIN OPTION"));
    // The server has no narrower right to make accounts: this one reaches every account
    // of the server (server/README.md says so).
    run(owner, QStringLiteral("GRANT CREATE USER ON *.* TO ") + admin);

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
            grant(QStringLiteral("SELECT, INSERT, UPDATE, DELETE"), admin);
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
        const QString role = listed(kReaderRoutines, name)   ? reader
                             : listed(kWorkerRoutines, name) ? worker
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

void createAccount(Connection &c, const QString &database, const QString &account, const QString &password,
                   Role role)
{
    run(c, QStringLiteral("CREATE USER ") + accountSql(account) + QStringLiteral(" IDENTIFIED BY PASSWORD ") +
           SqlLiteral(passwordHash(password)) + QStringLiteral(" PASSWORD EXPIRE"));
    try {
        setAccountRole(c, database, account, role);
    } catch (...) {
        run(c, QStringLiteral("DROP USER IF EXISTS ") + accountSql(account));
        throw;
    }
}

void setAccountRole(Connection &c, const QString &database, const QString &account, Role role)
{
    const QString user = accountSql(account);
    for (Role r : kRoles) {
        if (r == role)
            continue;
        try {
            run(c, QStringLiteral("REVOKE ") + quotedRole(database, r) + QStringLiteral(" FROM ") + user);
        } catch (const DbError &e) {
            if (e.code() != 1962) // not held
                throw;
        }
    }
    QString grant = QStringLiteral("GRANT ") + quotedRole(database, role) + QStringLiteral(" TO ") + user;
    // An administrator hands the administrator role on.
    if (role == Role::Administrator)
        grant += QStringLiteral(" WITH ADMIN OPTION");
    run(c, grant);
    // So a plain client starts in the role too. Only the owner may set another's default;
    // otherwise the program sets it at the account's next login.
    try {
        run(c, QStringLiteral("SET DEFAULT ROLE ") + quotedRole(database, role) + QStringLiteral(" FOR ") +
               user);
    } catch (const DbError &e) {
        if (e.code() != 1044 && e.code() != 1142)
            throw;
    }
}

void renameAccount(Connection &c, const QString &from, const QString &to)
{
    run(c, QStringLiteral("RENAME USER ") + accountSql(from) + QStringLiteral(" TO ") + accountSql(to));
}

void setAccountLocked(Connection &c, const QString &account, bool locked)
{
    run(c, QStringLiteral("ALTER USER ") + accountSql(account) +
           (locked ? QStringLiteral(" ACCOUNT LOCK") : QStringLiteral(" ACCOUNT UNLOCK")));
}

void dropAccount(Connection &c, const QString &account)
{
    run(c, QStringLiteral("DROP USER IF EXISTS ") + accountSql(account));
}

void resetPassword(Connection &c, const QString &account, const QString &password)
{
    run(c, QStringLiteral("ALTER USER ") + accountSql(account) + QStringLiteral(" IDENTIFIED BY PASSWORD ") +
           SqlLiteral(passwordHash(password)) + QStringLiteral(" PASSWORD EXPIRE"));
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

int addUser(Connection &c, const QString &database, const QString &login, const QString &fullName,
            const QString &password, Role role)
{
    checkAccountName(login);
    const Dataset existing =
        c.query(QStringLiteral("SELECT felhkod, fiok, torolve FROM felhasznalo WHERE felhasznalo = ") +
                SqlLiteral(login));
    if (!existing.isEmpty() && (!existing.isNull(0, 1) || existing.text(0, 2) == QLatin1String("I")))
        throw KorvenaError(QStringLiteral("Felhasználó már létezik: ") + login);
    createAccount(c, database, login, password, role);
    try {
        int key = 0;
        if (!existing.isEmpty()) {
            key = int(existing.toInt(0, 0, 0));
            run(c, QStringLiteral("UPDATE felhasznalo SET fiok = ") + SqlLiteral(login) +
                   QStringLiteral(", ") + flagsAssignment(role) + QStringLiteral(" WHERE felhkod = ") +
                   SqlInt(key));
        } else {
            key =
                c.selectValue(QStringLiteral("SELECT IFNULL(MAX(felhkod), 0) + 1 FROM felhasznalo")).toInt();
            run(c, 
                QStringLiteral("INSERT INTO felhasznalo (felhkod, felhasznalo, felhasznalo_nev, csaksajat, "
                               "jelszomd5, torolve, fiok) VALUES (") +
                SqlInt(key) + QStringLiteral(", ") + SqlLiteral(login) + QStringLiteral(", ") +
                SqlLiteral(fullName.isEmpty() ? login : fullName) + QStringLiteral(", 'N', NULL, 'N', ") +
                SqlLiteral(login) + QStringLiteral(")"));
            run(c, QStringLiteral("UPDATE felhasznalo SET ") + flagsAssignment(role) +
                   QStringLiteral(" WHERE felhkod = ") + SqlInt(key));
            // Documents go to the default group while groups are not used; a user who is
            // no member of it would not see his own.
            run(c, QStringLiteral("INSERT IGNORE INTO felhkod_csoport (felhkod, csoport) SELECT ") +
                   SqlInt(key) +
                   QStringLiteral(", alapcsoport FROM beallit WHERE alapcsoport IS NOT NULL LIMIT 1"));
        }
        return key;
    } catch (...) {
        dropAccount(c, login);
        throw;
    }
}

void setUserRole(Connection &c, const QString &database, const QString &login, Role role)
{
    const QVariant key = c.selectValue(QStringLiteral("SELECT felhkod FROM felhasznalo WHERE fiok = ") +
                                       SqlLiteral(login) + QStringLiteral(" AND torolve = 'N'"));
    if (!key.isValid())
        throw KorvenaError(QStringLiteral("Nincs ilyen felhasználó: ") + login);
    setAccountRole(c, database, login, role);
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
