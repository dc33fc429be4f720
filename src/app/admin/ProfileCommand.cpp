#include "AdminCli.h"

#include "core/ConnectionProfile.h"
#include "core/IniFile.h"

#include <QFileInfo>

int adminProfile(const QStringList &args)
{
    QCommandLineParser parser;
    AdminCli::addConnectionOptions(parser);
    parser.addOption({QStringLiteral("ini"), QStringLiteral("A helyi beállítófájl (Korvena.ini) útvonala."),
                      QStringLiteral("fájl")});
    parser.addOption({QStringLiteral("name"), QStringLiteral("Az adatbázis megjelenített neve."),
                      QStringLiteral("név")});
    parser.addOption({QStringLiteral("accounts"),
                      QStringLiteral("personal: a profil nem tartalmaz fiókot és jelszót, mindenki a saját "
                                     "kiszolgálói fiókjával lép be; shared: a --user fiókja (alapérték)."),
                      QStringLiteral("mód"), QStringLiteral("shared")});
    int exitCode = 0;
    if (!AdminCli::parse(parser, args,
                         QStringLiteral("Kapcsolati profil felvétele egy helyi beállítófájlba (ha még nincs benne)."),
                         exitCode))
        return exitCode;
    const QString ini = parser.value(QStringLiteral("ini"));
    const QString name = parser.value(QStringLiteral("name"));
    const bool personal = parser.value(QStringLiteral("accounts")) == QLatin1String("personal");
    if (!personal && parser.value(QStringLiteral("accounts")) != QLatin1String("shared")) {
        AdminCli::err() << "Az --accounts értéke personal vagy shared lehet.\n";
        return AdminCli::Usage;
    }
    // A personal profile asks for nothing: it names the register, the login screen the account.
    ConnectionParams p = AdminCli::connectionParams(parser, true, !personal);
    if (personal)
        p.user.clear();
    if (ini.isEmpty() || name.isEmpty() || p.database.isEmpty()) {
        AdminCli::err() << "Az --ini, a --name és a --database megadása kötelező.\n";
        return AdminCli::Usage;
    }
    const QString line = profileLine(p.database, p.host, QString::number(p.port), p.user, p.password, name, p.tls);
    IniFile file(ini);
    // The authority is the workstation's, for every profile of the file.
    if (!p.tlsCaFile.isEmpty() &&
        !file.writeString(QStringLiteral("Adatbazis"), QStringLiteral("TlsCaFile"), QFileInfo(p.tlsCaFile).absoluteFilePath())) {
        AdminCli::err() << "Nem sikerült írni: " << ini << "\n";
        return AdminCli::Failure;
    }
    for (const ProfileChoice &c : profileChoices(file)) {
        if (c.line == line) {
            AdminCli::out() << "A profil már szerepel: ConStr" << c.number << "\n";
            return AdminCli::Ok;
        }
    }
    const int n = storeNewProfile(file, line);
    AdminCli::out() << "A profil felvéve: ConStr" << n << "\n";
    return AdminCli::Ok;
}
