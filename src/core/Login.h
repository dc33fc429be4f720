#pragma once

#include "core/SessionUser.h"

#include <QString>
#include <optional>

class Connection;
class Dataset;
struct ConnectionParams;

// The user whose login name and password match exactly one non-deleted row of
// felhasznalo; nothing when none or several match. The hash is made here, so the
// password never travels nor shows in the server's process list; the server
// compares both in its collation.
std::optional<SessionUser> checkCredentials(const QString &login, const QString &password);

// Sets the password of every row with that login name.
void changePassword(const QString &login, const QString &newPassword);

// The stored form of a password: MD5 of its bytes as the register holds them, in
// lower-case hex (what the server's MD5() gives for the same text).
QString passwordMd5(const QString &password);

// A register with personal accounts (see Accounts.h): the login name and password are
// the person's server account. The outcome of opening the program's connection with them.
struct AccountLogin
{
    enum Outcome
    {
        LoggedIn,
        Refused,         // wrong name or password, a locked account, or no user of this register
        PasswordExpired, // a new or reset password: its owner must choose another first
    };
    Outcome outcome = Refused;
    SessionUser user;
};
// Opens the connection as the account (profile's server and database; params' user and
// password are replaced), activates its role of the register and reads its user.
// Anything but a refusal (the server cannot be reached) is thrown.
AccountLogin logInWithAccount(Connection &connection, ConnectionParams params, const QString &account,
                              const QString &password);
// The account's own password, also an expired one: the server checks the old one.
void changeAccountPassword(ConnectionParams params, const QString &account, const QString &oldPassword,
                           const QString &newPassword);

// A SessionUser from a felhasznalo row: each right only for exactly 'I'.
SessionUser sessionUserFromRow(const Dataset &data, int row);

// The variable by which the server's trail of document changes knows the program's user;
// a change made without it counts as made outside the program.
inline constexpr QLatin1StringView UserCodeVariable{"korvena_felhkod"};

// Tells the server, for this session and every reconnection of it, who works on it.
void announceUser(Connection &connection, const SessionUser &user);
