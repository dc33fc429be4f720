// korvena-admin accounts / user: personal server accounts of a register.
#include "AdminCli.h"

#include "core/Accounts.h"
#include "core/RegisterSchema.h"

namespace {

// The register's connection; empty database (message printed) stops the command.
bool openRegister(const QCommandLineParser &parser, Connection &connection, QString &database)
{
    database = AdminCli::requiredDatabase(parser);
    if (database.isEmpty())
        return false;
    AdminCli::connect(connection, AdminCli::connectionParams(parser));
    return true;
}

} // namespace

int adminAccounts(const QStringList &args)
{
    QCommandLineParser parser;
    AdminCli::addConnectionOptions(parser);
    parser.addPositionalArgument(QStringLiteral("mód"), QStringLiteral("personal vagy shared"));
    int exitCode = AdminCli::Ok;
    if (!AdminCli::parse(
            parser, args,
            QStringLiteral("A nyilvántartás fiókjai. personal: mindenki saját kiszolgálói fiókkal lép "
                           "be, a jogokat a kiszolgáló szerepkörei adják (újrafuttatva a szerepkörök "
                           "jogait a mostani táblákhoz igazítja); shared: a szerepkörök törlése, a "
                           "profil közös fiókja marad."),
            exitCode, 1))
        return exitCode;
    const QString mode = parser.positionalArguments().value(0);
    if (mode != QLatin1String("personal") && mode != QLatin1String("shared")) {
        AdminCli::err() << "Meg kell adni a módot: personal vagy shared.\n";
        return AdminCli::Usage;
    }
    Connection connection;
    QString database;
    if (!openRegister(parser, connection, database))
        return AdminCli::Usage;
    if (mode == QLatin1String("personal")) {
        Accounts::installRoles(connection, database);
        AdminCli::out() << "Saját fiókok: a szerepkörök készen állnak ("
                        << Accounts::roleName(database, Accounts::Role::Reader) << ", "
                        << Accounts::roleName(database, Accounts::Role::Worker) << ", "
                        << Accounts::roleName(database, Accounts::Role::Administrator) << ").\n";
    } else {
        Accounts::dropRoles(connection, database);
        AdminCli::out() << "Közös fiók: a szerepkörök törölve.\n";
    }
    return AdminCli::Ok;
}

int adminUser(const QStringList &args)
{
    QCommandLineParser parser;
    AdminCli::addConnectionOptions(parser);
    parser.addPositionalArgument(QStringLiteral("művelet"),
                                 QStringLiteral("add, password, role vagy remove"));
    parser.addOption({QStringLiteral("login"), QStringLiteral("A felhasználó (és kiszolgálói fiókja) neve."),
                      QStringLiteral("név")});
    parser.addOption(
        {QStringLiteral("name"), QStringLiteral("A felhasználó teljes neve (add)."), QStringLiteral("név")});
    parser.addOption({QStringLiteral("role"),
                      QStringLiteral("olvaso, munkatars vagy rendszergazda (add, role)."),
                      QStringLiteral("szerepkör"), QStringLiteral("munkatars")});
    int exitCode = AdminCli::Ok;
    if (!AdminCli::parse(
            parser, args,
            QStringLiteral("Saját kiszolgálói fiókkal belépő felhasználó felvétele (add), jelszavának "
                           "visszaállítása (password), szerepkörének cseréje (role) vagy törlése "
                           "(remove). Az új jelszó a KORVENA_USER_PASSWORD környezeti változóból vagy "
                           "begépelve jön; az első belépéskor a felhasználónak újat kell választania."),
            exitCode, 1))
        return exitCode;
    const QString action = parser.positionalArguments().value(0);
    const QString login = parser.value(QStringLiteral("login"));
    const std::optional<Accounts::Role> role = Accounts::roleFromWord(parser.value(QStringLiteral("role")));
    static const QStringList actions = {QStringLiteral("add"), QStringLiteral("password"),
                                        QStringLiteral("role"), QStringLiteral("remove")};
    if (!actions.contains(action) || login.isEmpty()) {
        AdminCli::err() << "Használat: korvena-admin user add|password|role|remove --login NÉV [--role "
                           "olvaso|munkatars|rendszergazda]\n";
        return AdminCli::Usage;
    }
    if (!role) {
        AdminCli::err() << "Ismeretlen szerepkör: " << parser.value(QStringLiteral("role")) << "\n";
        return AdminCli::Usage;
    }
    Accounts::checkAccountName(login);

    Connection connection;
    QString database;
    if (!openRegister(parser, connection, database))
        return AdminCli::Usage;
    if (!Accounts::rolesExist(connection, database))
        throw KorvenaError(QStringLiteral("A nyilvántartás nem saját fiókokkal működik; előbb: korvena-admin "
                                          "accounts personal"));

    const auto newPassword = [] {
        const QString p = AdminCli::userPassword();
        if (p.isEmpty())
            throw KorvenaError(QStringLiteral("Üres jelszó (KORVENA_USER_PASSWORD vagy begépelve)."));
        return p;
    };
    if (action == QLatin1String("add")) {
        const int key =
            Accounts::addUser(connection, login, parser.value(QStringLiteral("name")), newPassword(), *role);
        AdminCli::out() << "A felhasználó felvéve: " << login << " (" << key << ", "
                        << Accounts::roleWord(*role) << ").\n";
    } else if (action == QLatin1String("password")) {
        Accounts::resetUserPassword(connection, login, newPassword());
        AdminCli::out() << "A jelszó beállítva; az első belépéskor cserélni kell: " << login << "\n";
    } else if (action == QLatin1String("role")) {
        Accounts::setUserRole(connection, login, *role);
        AdminCli::out() << "A szerepkör beállítva: " << login << " (" << Accounts::roleWord(*role) << ").\n";
    } else {
        Accounts::removeUser(connection, login);
        AdminCli::out() << "A felhasználó törölve: " << login << "\n";
    }
    return AdminCli::Ok;
}
