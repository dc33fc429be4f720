#include "masterdata/MasterDataStore.h"

#include "common/SqlText.h"
#include "core/Accounts.h"
#include "core/SessionUser.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/DbHelpers.h"

namespace MasterDataStore {

namespace {

// The listed columns that the screen may write, in the table's order.
QStringList writable(const QStringList &columns, const QStringList &changed)
{
    QStringList out;
    for (const QString &c : columns)
        if (changed.contains(c, Qt::CaseInsensitive))
            out << c;
    return out;
}

} // namespace

EditRecord newRecord(const QString &table)
{
    const Dataset d = db().query(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE 1 = 0;"));
    return EditRecord::fromDataset(d, -1);
}

EditRecord loadRecord(const QString &table, const QString &keyColumn, const QVariant &key)
{
    const Dataset d = db().query(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ") +
                                 keyColumn + QStringLiteral(" = ") + SqlInt(key) + QLatin1Char(';'));
    return EditRecord::fromDataset(d, d.isEmpty() ? -1 : 0);
}

qint64 insertWithServerKey(const QString &table, const EditRecord &record, const QStringList &columns)
{
    ExecSql(BuildInsertStatement(record, table, columns));
    return qint64(db().lastInsertId());
}

// ---- generic tables

int saveMasterRow(const QString &table, int key, const QString &name)
{
    const QString nameColumn = MasterTable::nameColumn(table);
    EditRecord record({EditField{nameColumn, FieldType::Text, name.isEmpty() ? QVariant() : QVariant(name)}});
    if (key == -1)
        return int(insertWithServerKey(table, record, {nameColumn}));
    ExecSql(BuildUpdateStatement(record, table, table, key, {nameColumn}));
    return key;
}

// ---- clients

QStringList clientColumns()
{
    return {QStringLiteral("ugyfel_nev"), QStringLiteral("ui"),          QStringLiteral("telefon"),
            QStringLiteral("irsz"),       QStringLiteral("varos"),       QStringLiteral("cim"),
            QStringLiteral("emil"),       QStringLiteral("webuser"),     QStringLiteral("webpwd"),
            QStringLiteral("belso"),      QStringLiteral("kellsorvika"), QStringLiteral("kellemil"),
            QStringLiteral("kellsms")};
}

EditRecord newClient(ClientKind kind)
{
    EditRecord r = newRecord(QStringLiteral("ugyfel"));
    r.setValue(u"belso", Clients::belsoPreset(kind));
    r.setValue(u"kellsorvika", QStringLiteral("N"));
    r.setValue(u"kellemil", QStringLiteral("N"));
    r.setValue(u"kellsms", QStringLiteral("N"));
    return r;
}

int saveClient(int originalKey, const EditRecord &record, const QStringList &changed)
{
    const QString table = QStringLiteral("ugyfel");
    if (originalKey == -1)
        return int(insertWithServerKey(table, record, clientColumns()));
    ExecSql(BuildUpdateStatement(record, table, table, originalKey, writable(clientColumns(), changed)));
    return originalKey;
}

QString townOfPostalCode(const QString &postalCode)
{
    return SelectText(Clients::postalCodeQuery(postalCode), QString());
}

// ---- main numbers

int proposeMainNumber()
{
    return MaxId(QStringLiteral("foszam"), QStringLiteral("foszam"));
}

int saveMainNumber(int originalKey, const QVariant &number, const QString &name)
{
    const QString table = QStringLiteral("foszam");
    EditRecord record({EditField{QStringLiteral("foszam"), FieldType::Integer, number},
                       EditField{QStringLiteral("foszam_nev"), FieldType::Text,
                                 name.isEmpty() ? QVariant() : QVariant(name)}});
    const QStringList columns = {QStringLiteral("foszam"), QStringLiteral("foszam_nev")};
    if (originalKey == -1)
        ExecSql(BuildInsertStatement(record, table, columns));
    else
        ExecSql(BuildUpdateStatement(record, table, table, originalKey, columns));
    return SqlInt(number).toInt();
}

// ---- statuses

int proposeStatus()
{
    return MaxId(QStringLiteral("statusz"), QStringLiteral("statusz"));
}

QStringList statusColumns()
{
    return {QStringLiteral("statusz"), QStringLiteral("statusz_nev"), QStringLiteral("szin"),
            QStringLiteral("kesz")};
}

int saveStatus(int originalKey, const EditRecord &record)
{
    const QString table = QStringLiteral("statusz");
    if (originalKey == -1)
        ExecSql(BuildInsertStatement(record, table, statusColumns()));
    else
        ExecSql(BuildUpdateStatement(record, table, table, originalKey, statusColumns()));
    return SqlInt(record.value(u"statusz")).toInt();
}

// ---- users

QStringList userColumns()
{
    return {QStringLiteral("felhkod"),   QStringLiteral("felhasznalo"),   QStringLiteral("felhasznalo_nev"),
            QStringLiteral("jelszomd5"), QStringLiteral("rendszergazda"), QStringLiteral("torzsszerkeszt"),
            QStringLiteral("canins"),    QStringLiteral("canedit"),       QStringLiteral("candel")};
}

EditRecord newUser()
{
    EditRecord r = newRecord(QStringLiteral("felhasznalo"));
    r.setValue(u"felhkod", MaxId(QStringLiteral("felhkod"), QStringLiteral("felhasznalo")));
    resetPassword(r);
    r.setValue(u"rendszergazda", QStringLiteral("N"));
    r.setValue(u"torzsszerkeszt", QStringLiteral("N"));
    r.setValue(u"canins", QStringLiteral("I"));
    r.setValue(u"canedit", QStringLiteral("I"));
    r.setValue(u"candel", QStringLiteral("I"));
    return r;
}

bool loginExists(const QString &login)
{
    return !db().query(Users::loginQuery(login)).isEmpty();
}

void resetPassword(EditRecord &record)
{
    record.setValue(u"jelszomd5", ServerMd5(Users::defaultPassword()));
}

int saveUser(bool isNew, int originalKey, const EditRecord &record, const QStringList &changed)
{
    const QString table = QStringLiteral("felhasznalo");
    if (isNew)
        ExecSql(BuildInsertStatement(record, table, userColumns()));
    else
        ExecSql(BuildUpdateStatement(record, table, QStringLiteral("felhkod"), originalKey,
                                     writable(userColumns(), changed)));
    return SqlInt(record.value(u"felhkod")).toInt();
}

namespace {

SessionUser rightsOf(const EditRecord &record)
{
    SessionUser u;
    const auto on = [&](QStringView column) { return record.value(column).toString() == QLatin1String("I"); };
    u.administrator = on(u"rendszergazda");
    u.masterDataEditing = on(u"torzsszerkeszt");
    u.mayInsert = on(u"canins");
    u.mayEdit = on(u"canedit");
    u.mayDelete = on(u"candel");
    return u;
}

} // namespace

int saveUserWithAccount(bool isNew, int originalKey, const EditRecord &record, const QStringList &changed,
                        const QString &password)
{
    Connection &c = db();
    const QString login = record.value(u"felhasznalo").toString();
    const Accounts::Role role = Accounts::roleForRights(rightsOf(record));
    const QString table = QStringLiteral("felhasznalo");
    // fiok is the account routines' to write: they tie the account to the row.
    QStringList columns = userColumns();
    columns.removeAll(QStringLiteral("jelszomd5"));
    EditRecord row = record;
    row.setValue(u"jelszomd5", QVariant());

    if (isNew) {
        Accounts::checkAccountName(login);
        ExecSql(BuildInsertStatement(row, table, columns));
        const int key = SqlInt(row.value(u"felhkod")).toInt();
        try {
            Accounts::createAccount(c, key, login, password, role);
        } catch (...) {
            ExecSql(QStringLiteral("DELETE FROM felhasznalo WHERE felhkod = ") + SqlInt(key));
            throw;
        }
        return key;
    }

    const QString account = SelectText(
        QStringLiteral("SELECT fiok FROM felhasznalo WHERE felhkod = ") + SqlInt(originalKey), QString());
    QStringList written = writable(userColumns(), changed);
    written.removeAll(QStringLiteral("jelszomd5"));
    if (account.isEmpty()) {
        // A user from before the register's personal accounts gets one when given a password.
        if (password.isEmpty())
            return saveUser(false, originalKey, record, written);
        Accounts::checkAccountName(login);
        ExecSql(BuildUpdateStatement(row, table, QStringLiteral("felhkod"), originalKey, written));
        Accounts::createAccount(c, originalKey, login, password, role);
        return SqlInt(record.value(u"felhkod")).toInt();
    }
    if (account != login) {
        // A rename whose row could not follow would leave the user without a login, so a
        // taken login code stops it before the account is touched.
        if (SelectText(QStringLiteral("SELECT COUNT(*) FROM felhasznalo WHERE (felhasznalo = ") +
                           SqlLiteral(login) + QStringLiteral(" OR fiok = ") + SqlLiteral(login) +
                           QStringLiteral(") AND felhkod <> ") + SqlInt(originalKey),
                       QStringLiteral("0")) != QLatin1String("0"))
            throw KorvenaError(QStringLiteral("Felhasználó már létezik: ") + login);
        Accounts::renameAccount(c, account, login);
    }
    try {
        ExecSql(BuildUpdateStatement(row, table, QStringLiteral("felhkod"), originalKey, written));
    } catch (...) {
        if (account != login)
            Accounts::renameAccount(c, login, account);
        throw;
    }
    if (changed.contains(QStringLiteral("rendszergazda")) ||
        changed.contains(QStringLiteral("torzsszerkeszt")) || changed.contains(QStringLiteral("canins")) ||
        changed.contains(QStringLiteral("canedit")) || changed.contains(QStringLiteral("candel")))
        Accounts::setAccountRole(c, login, role);
    if (!password.isEmpty())
        Accounts::resetPassword(c, login, password);
    return SqlInt(record.value(u"felhkod")).toInt();
}

void lockUserAccount(const QVariant &key)
{
    const QString account =
        SelectText(QStringLiteral("SELECT fiok FROM felhasznalo WHERE felhkod = ") + SqlInt(key), QString());
    if (account.isEmpty())
        return;
    try {
        Accounts::setAccountLocked(db(), account, true);
    } catch (const DbError &e) {
        if (e.code() != 1396) // the account is gone already
            throw;
    }
}

} // namespace MasterDataStore
