#include "core/Login.h"

#include "common/SqlText.h"
#include "core/Accounts.h"
#include "core/ProgramSettings.h"
#include "db/Connection.h"
#include "db/Dataset.h"
#include "db/DbError.h"
#include "db/DbHelpers.h"
#include "db/Latin2.h"

#include <QCryptographicHash>

namespace {

QString credentialCondition(const QString &login, const QString &password)
{
    return QStringLiteral(" WHERE (felhasznalo = ") + SqlLiteral(login) +
           QStringLiteral(") AND (jelszomd5 = ") + SqlLiteral(passwordMd5(password)) +
           QStringLiteral(") AND (torolve = 'N');");
}

} // namespace

std::optional<SessionUser> checkCredentials(const QString &login, const QString &password)
{
    const QString condition = credentialCondition(login, password);
    if (SelectInt(QStringLiteral("SELECT COUNT(*) FROM felhasznalo") + condition, 0) != 1)
        return std::nullopt;
    const Dataset data = db().query(QStringLiteral("SELECT * FROM felhasznalo") + condition);
    // The row may have gone between the two statements.
    if (data.isEmpty())
        return std::nullopt;
    return sessionUserFromRow(data, 0);
}

void changePassword(const QString &login, const QString &newPassword)
{
    ExecSql(QStringLiteral("UPDATE felhasznalo SET jelszomd5 = ") + SqlLiteral(passwordMd5(newPassword)) +
            QStringLiteral(" WHERE felhasznalo = ") + SqlLiteral(login) + QStringLiteral(";"));
}

QString passwordMd5(const QString &password)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(Latin2::encode(password), QCryptographicHash::Md5).toHex());
}

namespace {

bool isRefusal(const DbError &e)
{
    switch (e.code()) {
    case 1044: // no right on the database
    case 1045: // wrong name or password
    case 4151: // locked account
        return true;
    default:
        return false;
    }
}

bool isExpiredPassword(const DbError &e)
{
    // 1820: the session may only set the password; 1862: the server would not even let it in.
    return e.code() == 1820 || e.code() == 1862;
}

} // namespace

AccountLogin logInWithAccount(Connection &connection, ConnectionParams params, const QString &account,
                              const QString &password)
{
    AccountLogin result;
    params.user = account;
    params.password = password;
    if (account.isEmpty() || !Latin2::canEncode(account) || !Latin2::canEncode(password))
        return result;
    try {
        // The account's rights in this register come with its role, and without the role
        // the server would not even let it into the database: first in without one, to
        // make the role the account's default; then in again, as every later link will.
        ConnectionParams bare = params;
        bare.database.clear();
        connection.open(bare);
        const bool held = Accounts::activateRole(connection, params.database).has_value();
        connection.close();
        if (!held)
            return result;
        connection.open(params);
        const Dataset row = connection.query(QStringLiteral(
            "SELECT felhkod, felhasznalo, felhasznalo_nev, rendszergazda, torzsszerkeszt, canins, "
            "canedit, candel FROM felhasznalo WHERE fiok = SUBSTRING_INDEX(CURRENT_USER(), '@', 1) "
            "AND torolve = 'N'"));
        if (row.rowCount() != 1) {
            connection.close();
            return result;
        }
        result.user = sessionUserFromRow(row, 0);
        result.outcome = AccountLogin::LoggedIn;
    } catch (const DbError &e) {
        connection.close();
        if (isExpiredPassword(e))
            result.outcome = AccountLogin::PasswordExpired;
        else if (!isRefusal(e))
            throw;
    }
    return result;
}

void changeAccountPassword(ConnectionParams params, const QString &account, const QString &oldPassword,
                           const QString &newPassword)
{
    params.user = account;
    params.password = oldPassword;
    params.database.clear();
    Connection::changeOwnPassword(params, Accounts::passwordHash(newPassword));
}

SessionUser sessionUserFromRow(const Dataset &data, int row)
{
    const auto text = [&](QStringView column) { return data.text(row, data.requireField(column)); };
    SessionUser u;
    u.login = text(u"felhasznalo");
    u.fullName = text(u"felhasznalo_nev");
    u.code = int(data.toInt(row, data.requireField(u"felhkod"), 0));
    u.administrator = isFlagOn(text(u"rendszergazda"));
    u.masterDataEditing = isFlagOn(text(u"torzsszerkeszt"));
    u.mayInsert = isFlagOn(text(u"canins"));
    u.mayEdit = isFlagOn(text(u"canedit"));
    u.mayDelete = isFlagOn(text(u"candel"));
    return u;
}

void announceUser(Connection &connection, const SessionUser &user)
{
    connection.setSessionVariable(UserCodeVariable, SqlInt(user.code));
}
