#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class Connection;
struct SessionUser;

// Personal server accounts: each person logs in to the server with an account of
// their own, and the server's roles carry what the account may do in the register.
// The roles are named after the register (database "iktat" has "iktat_olvaso",
// "iktat_munkatars", "iktat_rendszergazda"), so registers on one server never
// share rights; each role holds the one below it.
namespace Accounts {

enum class Role
{
    Reader,       // olvaso: lists, searches, prints
    Worker,       // munkatars: documents, attachments, lending, marks, clients, master data
    Administrator // rendszergazda: the administration tables and the accounts too
};

QString roleWord(Role role);
std::optional<Role> roleFromWord(const QString &word);
QString roleName(const QString &database, Role role);
// The role a user's flags call for: the administrator right makes an administrator,
// any right to change something a worker, none a reader.
Role roleForRights(const SessionUser &user);
// The flags a role gives a new user (the program's own checks follow them).
void applyRoleRights(SessionUser &user, Role role);

// Throws KorvenaError unless the name can be an account: 1 to 20 characters (the
// login code's width), none of them '@', a quote, a backquote, a control character,
// and only characters the register can hold.
void checkAccountName(const QString &name);
// The server's mysql_native_password hash of the password as the connection sends it
// (its latin2 bytes): statements carry this, never the password.
QString passwordHash(const QString &password);

// Creates the roles (when missing) and the account routines (server/accounts.sql, with
// the owner as their definer), and gives the roles exactly the register's grants, as
// the register's tables and routines stand now: run again after an upgrade.
void installRoles(Connection &owner, const QString &database);
// Drops the register's roles and account routines (the accounts stay).
void dropRoles(Connection &owner, const QString &database);
// Whether the register's roles exist: the register uses personal accounts.
bool rolesExist(Connection &connection, const QString &database);

// The account statements, through the register's account routines: the caller must be
// the owner or an administrator of the register, and the account one tied to its users
// (felhasznalo.fiok). The password is sent as its hash; a new or reset password is
// expired, so its owner must choose a new one at the first login.
// A new account for the user row `user`, which has none: the name must be no account of
// the server yet. The row's fiok is set with it.
void createAccount(Connection &c, int user, const QString &account, const QString &password, Role role);
void setAccountRole(Connection &c, const QString &account, Role role);
// Sets the row's fiok too.
void renameAccount(Connection &c, const QString &from, const QString &to);
void setAccountLocked(Connection &c, const QString &account, bool locked);
void dropAccount(Connection &c, const QString &account);
void resetPassword(Connection &c, const QString &account, const QString &password);
bool accountExists(Connection &c, const QString &account);
// The session's own password; this also ends an expired password's restrictions.
void setOwnPassword(Connection &c, const QString &password);

// The highest of the register's roles granted to the session's account, made the
// active role of this session and the account's default (so every later session of
// it, the program's other connections and a plain client alike, starts with it).
// Nothing when the account holds none of them.
std::optional<Role> activateRole(Connection &c, const QString &database);

// Users of the register tied to their accounts (felhasznalo.fiok = the account, and
// the login code is the account's name).
// Adds the row (into the register's default group) and its account, or ties an
// existing row of that login code that has no account yet. Returns felhkod. A new row
// whose account cannot be made goes again.
int addUser(Connection &c, const QString &login, const QString &fullName, const QString &password, Role role);
// A new expired password for a user's account.
void resetUserPassword(Connection &c, const QString &login, const QString &password);
// The role of the account and the rights of its row.
void setUserRole(Connection &c, const QString &login, Role role);
// Drops the account; the row stays, deleted, and keeps the account's name, so the
// trail's old rows still name whose they were and nobody else takes it over.
void removeUser(Connection &c, const QString &login);

// An initial password to hand to a new user: 12 letters and digits, without the
// ones that are easy to misread.
QString randomPassword();

} // namespace Accounts
