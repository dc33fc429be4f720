// korvena-admin install: a new, empty register from the server/ scripts.
#include "AdminCli.h"

#include "core/Accounts.h"
#include "core/RegisterSchema.h"

#include <QDir>

int adminInstall(const QStringList &args)
{
    QCommandLineParser parser;
    AdminCli::addConnectionOptions(parser);
    parser.addOption(
        {QStringLiteral("accounts"),
         QStringLiteral("personal: mindenki saját kiszolgálói fiókkal lép be (a felhasználókat a "
                        "korvena-admin user add veszi fel); shared: egy közös fiók a profilban "
                        "(alapérték)."),
         QStringLiteral("mód"), QStringLiteral("shared")});
    int exitCode = AdminCli::Ok;
    if (!AdminCli::parse(
            parser, args,
            QStringLiteral("Új nyilvántartás (adatbázis) létrehozása a server/ mappa szkriptjeiből: "
                           "táblák, nézetek, tárolt eljárások és a kezdő adatok.\n"
                           "Közös fiókkal a beépített rendszergazda: rendszergazda, jelszava: pirkalo."),
            exitCode))
        return exitCode;

    const QString database = AdminCli::requiredDatabase(parser);
    if (database.isEmpty())
        return AdminCli::Usage;
    const QString accounts = parser.value(QStringLiteral("accounts"));
    if (accounts != QLatin1String("personal") && accounts != QLatin1String("shared")) {
        AdminCli::err() << "Az --accounts értéke personal vagy shared lehet.\n";
        return AdminCli::Usage;
    }

    const ConnectionParams params = AdminCli::connectionParams(parser, false);
    Connection connection;
    AdminCli::connect(connection, params);
    RegisterSchema::install(connection, database);
    if (accounts == QLatin1String("personal"))
        Accounts::installRoles(connection, database);
    AdminCli::out() << "A nyilvántartás elkészült: " << database << " (" << params.host << ":" << params.port
                    << ").\n";
    if (accounts == QLatin1String("personal"))
        AdminCli::out()
            << "Saját fiókok: az első rendszergazda felvétele: korvena-admin user add --login NÉV "
               "--role rendszergazda\n";
    AdminCli::out().flush();
    return AdminCli::Ok;
}
