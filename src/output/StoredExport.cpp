#include "output/StoredExport.h"

#include "common/Encoding.h"
#include "common/SqlText.h"
#include "common/SqlTokens.h"
#include "core/AppFolders.h"
#include "core/FtpTransfer.h"
#include "db/Connection.h"
#include "db/Dataset.h"
#include "db/DbError.h"
#include "db/DbHelpers.h"
#include "masterdata/MasterDataStore.h"
#include "output/CellText.h"
#include "output/DelimitedText.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

const QString Table = QStringLiteral("csvexp");

QString rowText(const Dataset &data, int row, QStringView field)
{
    const int col = data.fieldIndex(field);
    return col < 0 ? QString() : data.text(row, col);
}

int rowInt(const Dataset &data, int row, QStringView field)
{
    const int col = data.fieldIndex(field);
    return col < 0 ? 0 : int(data.toInt(row, col, 0));
}

// A query that stands on its own, judged by its first word (refusal() passed it).
bool isSingleQuery(const QString &bare)
{
    static const QRegularExpression reading(QStringLiteral("^\\(*\\s*(SELECT|SHOW|DESCRIBE|DESC)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    return reading.match(bare).hasMatch();
}

int timeLimitSeconds = 60;

// The code of a stored statement: its tokens without comments, and without the one
// closing ';' a definition may end with.
struct StoredCode
{
    QList<SqlToken> code;
    qsizetype end = 0; // where the statement sent to the server ends
    QString unclear;
};

StoredCode storedCode(const QString &sql)
{
    SqlTokens t = TokenizeSql(sql);
    StoredCode out;
    out.unclear = t.unclear;
    out.end = sql.size();
    for (const SqlToken &token : std::as_const(t.tokens))
        if (token.kind != SqlToken::Comment)
            out.code.append(token);
    if (!out.code.isEmpty() && out.code.last().kind == SqlToken::Symbol && out.code.last().text == QLatin1String(";")) {
        out.end = out.code.last().start;
        out.code.removeLast();
    }
    return out;
}

// The statement as the server gets it.
QString storedStatement(const QString &sql)
{
    return sql.left(storedCode(sql).end).trimmed();
}

// A connection of the run's own, so nothing the statement sets in its session reaches
// the program's, that takes one statement per request whatever the text hides, and
// whose statements the server stops after the time limit even when nobody waits for
// them any more.
std::unique_ptr<Connection> storedSqlConnection(ConnectionParams params)
{
    params.multiStatements = false;
    // The server's limit ends a long statement before the client stops listening.
    params.readTimeout = qMax(params.readTimeout, timeLimitSeconds + 15);
    auto c = std::make_unique<Connection>();
    c->open(params);
    c->exec(QStringLiteral("SET SESSION max_statement_time = ") + SqlInt(timeLimitSeconds));
    return c;
}

// Runs the work in a read-only transaction that is always rolled back, so nothing the
// statement calls (a routine, a function) can change data.
// running, when given, hears of the connection once it is open and of nullptr before
// it goes.
template <typename Work>
auto readOnly(const ConnectionParams &params, Work work, const std::function<void(Connection *)> &running = {})
{
    std::unique_ptr<Connection> own = storedSqlConnection(params);
    Connection &c = *own;
    struct Forget
    {
        const std::function<void(Connection *)> &running;
        ~Forget()
        {
            if (running)
                running(nullptr);
        }
    } forget{running};
    if (running)
        running(own.get());
    c.exec(QStringLiteral("START TRANSACTION READ ONLY"));
    try {
        auto result = work(c);
        // Some statements the limit stops (BENCHMARK) end without an error, with a
        // made-up value: the server's count of stopped statements tells.
        const Dataset stopped = c.query(QStringLiteral("SHOW SESSION STATUS LIKE 'Max_statement_time_exceeded'"));
        if (stopped.rowCount() > 0 && stopped.toInt(0, 1, 0) > 0)
            throw KorvenaError(QStringLiteral("A lekérdezés túllépte a megengedett %1 másodperces futási időt.")
                                   .arg(timeLimitSeconds));
        c.exec(QStringLiteral("ROLLBACK"));
        return result;
    } catch (...) {
        try {
            c.exec(QStringLiteral("ROLLBACK"));
        } catch (const KorvenaError &) {
            // The statement's own failure is the one to report.
        }
        throw;
    }
}

bool isInside(const QString &path, const QString &folder)
{
    if (folder.isEmpty())
        return false;
    const QString base = QDir::cleanPath(QDir(folder).absolutePath());
    return path.startsWith(base + QLatin1Char('/'));
}

} // namespace

StoredExportDefinition StoredExportDefinition::fromRow(const Dataset &data, int row)
{
    StoredExportDefinition d;
    d.name = rowText(data, row, u"csvexp_nev");
    d.sql = rowText(data, row, u"szoveg_sql");
    d.separator = rowInt(data, row, u"hatarolo");
    d.quote = rowInt(data, row, u"szovegjelolo");
    d.localFile = rowText(data, row, u"file_local");
    d.ftp = rowText(data, row, u"ftp_kell") == QLatin1String("I");
    d.ftpHost = rowText(data, row, u"host_ftp");
    d.ftpFolder = rowText(data, row, u"file_ftp");
    d.ftpUser = rowText(data, row, u"ftp_user");
    d.ftpPassword = rowText(data, row, u"ftp_jelszo");
    return d;
}

StoredExportDefinition StoredExportDefinition::fromRecord(const EditRecord &r)
{
    StoredExportDefinition d;
    d.name = r.value(u"csvexp_nev").toString();
    d.sql = r.value(u"szoveg_sql").toString();
    d.separator = r.value(u"hatarolo").toInt();
    d.quote = r.value(u"szovegjelolo").toInt();
    d.localFile = r.value(u"file_local").toString();
    d.ftp = r.value(u"ftp_kell").toString() == QLatin1String("I");
    d.ftpHost = r.value(u"host_ftp").toString();
    d.ftpFolder = r.value(u"file_ftp").toString();
    d.ftpUser = r.value(u"ftp_user").toString();
    d.ftpPassword = r.value(u"ftp_jelszo").toString();
    return d;
}

namespace StoredExport {

QStringList listQuery()
{
    return {QStringLiteral("SELECT * FROM csvexp"), QStringLiteral("WHERE 1=1"),
            QStringLiteral("ORDER BY csvexp_nev;")};
}

QString baseCondition()
{
    return QStringLiteral("(1=1)");
}

QString searchFields()
{
    return QStringLiteral("csvexp_nev;kategoria;csopmezok;summezok");
}

QString categoryQuery()
{
    return QStringLiteral("SELECT DISTINCT kategoria FROM csvexp ORDER BY 1;");
}

QStringList columns()
{
    return {QStringLiteral("csvexp_nev"),    QStringLiteral("kategoria"),  QStringLiteral("mezonevek"),
            QStringLiteral("mezocimkek"),    QStringLiteral("szoveg_sql"), QStringLiteral("csopmezok"),
            QStringLiteral("summezok"),      QStringLiteral("file_local"), QStringLiteral("file_ftp"),
            QStringLiteral("ftp_kell"),      QStringLiteral("hatarolo"),   QStringLiteral("szovegjelolo"),
            QStringLiteral("ftp_user"),      QStringLiteral("ftp_jelszo"), QStringLiteral("host_ftp"),
            QStringLiteral("adatcentrum"),   QStringLiteral("ezgrafikon"), QStringLiteral("parameterek"),
            QStringLiteral("grafikonparam"), QStringLiteral("keresmezok")};
}

EditRecord newRecord()
{
    EditRecord r = MasterDataStore::newRecord(Table);
    r.setValue(u"ftp_kell", QStringLiteral("N"));
    r.setValue(u"ezgrafikon", QStringLiteral("N"));
    r.setValue(u"adatcentrum", QStringLiteral("N"));
    r.setValue(u"hatarolo", 0);
    r.setValue(u"szovegjelolo", 0);
    return r;
}

EditRecord load(int key)
{
    return MasterDataStore::loadRecord(Table, Table, key);
}

int save(int key, const EditRecord &record)
{
    if (key == -1)
        return int(MasterDataStore::insertWithServerKey(Table, record, columns()));
    ExecSql(BuildUpdateStatement(record, Table, Table, key, columns()));
    return key;
}

QString deleteStatement(const QVariant &key)
{
    return QStringLiteral("DELETE FROM csvexp WHERE csvexp = ") + SqlInt(key) + QLatin1Char(';');
}

QString refusal(const QString &sql)
{
    static const QString onlyReading =
        QStringLiteral("A tárolt export egyetlen lekérdezés (SELECT) lehet, amely adatot nem módosít.");
    const StoredCode stored = storedCode(sql);
    if (!stored.unclear.isEmpty() || stored.code.isEmpty())
        return onlyReading;
    const QList<SqlToken> &code = stored.code;
    qsizetype first = 0;
    while (first < code.size() && code[first].kind == SqlToken::Symbol && code[first].text == QLatin1String("("))
        ++first;
    static const QStringList readingWords = {QStringLiteral("SELECT"), QStringLiteral("WITH"),
                                             QStringLiteral("SHOW"), QStringLiteral("DESCRIBE"),
                                             QStringLiteral("DESC")};
    if (first == code.size() || code[first].kind != SqlToken::Word ||
        !readingWords.contains(code[first].text, Qt::CaseInsensitive))
        return onlyReading;
    for (const SqlToken &token : code) {
        if (token.kind == SqlToken::Symbol && token.text == QLatin1String(";"))
            return onlyReading;
        // INTO writes a file on the server or sets a session variable; LOAD_FILE reads
        // any file the server may. DELIMITER is no statement of the server's.
        if ((token.kind == SqlToken::Word || token.kind == SqlToken::Identifier) &&
            token.text.compare(QLatin1String("LOAD_FILE"), Qt::CaseInsensitive) == 0)
            return onlyReading;
        if (token.kind == SqlToken::Word && (token.text.compare(QLatin1String("INTO"), Qt::CaseInsensitive) == 0 ||
                                             token.text.compare(QLatin1String("DELIMITER"), Qt::CaseInsensitive) == 0))
            return onlyReading;
    }
    return {};
}

int timeLimit()
{
    return timeLimitSeconds;
}

void setTimeLimit(int seconds)
{
    timeLimitSeconds = qMax(1, seconds);
}

QStringList resultColumns(const QString &sql)
{
    const QString why = refusal(sql);
    if (!why.isEmpty())
        throw KorvenaError(why);
    const QString bare = storedStatement(sql);
    const Dataset d = readOnly(db().params(), [&bare](Connection &c) {
        try {
            // As a derived table the server names the columns without reading a row;
            // the line break ends a closing line comment before the parenthesis.
            return c.query(QStringLiteral("SELECT * FROM (") + bare + QStringLiteral("\n) AS kx LIMIT 0"));
        } catch (const DbError &) {
            // Not every query can stand there (SHOW, repeated column names): then the
            // query itself, whose refusal is the one to show.
            if (!isSingleQuery(bare))
                throw;
            return c.query(bare);
        }
    });
    QStringList names;
    for (const Field &f : d.fields())
        names << f.displayLabel();
    return names;
}

char separatorChar(int hatarolo)
{
    switch (hatarolo) {
    case 1:
        return '\t';
    case 2:
        return ',';
    case 3:
        return '|';
    default:
        return ';';
    }
}

QByteArray quoteText(int szovegjelolo)
{
    switch (szovegjelolo) {
    case 1:
        return QByteArrayLiteral("'");
    case 2:
        return {};
    default:
        return QByteArrayLiteral("\"");
    }
}

QByteArray lines(const Dataset &data, char separator, const QByteArray &quote)
{
    QByteArray out;
    for (const Field &f : data.fields()) {
        out += quote;
        out += ToCp1250(f.displayLabel());
        out += quote;
        out += separator;
    }
    out += "\r\n";
    for (int row = 0; row < data.rowCount(); ++row) {
        for (int col = 0; col < data.fieldCount(); ++col) {
            out += quote;
            const FieldType type = data.field(col).type;
            if (type == FieldType::Binary || type == FieldType::LongText)
                out += "BLOB";
            else
                appendCellText(data, row, col, out);
            out += quote;
            out += separator;
        }
        out += "\r\n";
    }
    return out;
}

void makeDataFolderCurrent()
{
    QDir::setCurrent(AppFolders::current().dataFolder);
}

QString localPath(const QString &fileLocal)
{
    if (fileLocal.isEmpty())
        return {};
    return QDir::cleanPath(
        QDir(AppFolders::current().dataFolder).absoluteFilePath(QDir::fromNativeSeparators(fileLocal)));
}

bool isOutsideOwnFolders(const QString &path)
{
    return !isInside(path, AppFolders::current().dataFolder) &&
           !isInside(path, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

Dataset runQuery(const StoredExportDefinition &definition)
{
    return StoredQuery(definition).run();
}

StoredQuery::StoredQuery(const StoredExportDefinition &definition)
    : m_sql(definition.sql), m_params(db().params())
{
}

Dataset StoredQuery::run()
{
    const QString why = refusal(m_sql);
    if (!why.isEmpty())
        throw KorvenaError(why);
    makeDataFolderCurrent();
    const QString statement = storedStatement(m_sql);
    return readOnly(
        m_params,
        [this, &statement](Connection &c) {
            const KorvenaError stopped(QStringLiteral("Az export lekérdezése megszakítva."));
            // Stopped before the statement was sent: nothing for KILL QUERY to find.
            if (m_stopped)
                throw stopped;
            Dataset rows = c.query(statement);
            // Some statements KILL QUERY ends (BENCHMARK) hand over a made-up value.
            if (m_stopped)
                throw stopped;
            return rows;
        },
        [this](Connection *c) {
            std::lock_guard lock(m_mutex);
            m_running = c;
        });
}

void StoredQuery::stop()
{
    m_stopped = true;
    std::lock_guard lock(m_mutex);
    if (!m_running)
        return;
    try {
        m_running->stopStatement();
    } catch (const DbError &) {
        // Out of reach: the server's time limit ends it.
    }
}

QString writeFile(const StoredExportDefinition &definition, const Dataset &rows)
{
    try {
        writeWholeFile(localPath(definition.localFile),
                       lines(rows, separatorChar(definition.separator), quoteText(definition.quote)));
    } catch (const KorvenaError &e) {
        return e.text();
    }
    return {};
}

QString clipboardText(const StoredExportDefinition &definition, const Dataset &rows)
{
    return delimitedClipboardText(
        lines(rows, separatorChar(definition.separator), quoteText(definition.quote)));
}

FtpTarget ftpTarget(const StoredExportDefinition &definition)
{
    FtpTarget target;
    target.host = definition.ftpHost;
    target.user = definition.ftpUser;
    target.password = definition.ftpPassword;
    target.directory = definition.ftpFolder;
    return target;
}

QString uploadName(const StoredExportDefinition &definition)
{
    return QFileInfo(localPath(definition.localFile)).fileName();
}

void upload(const StoredExportDefinition &definition)
{
    FtpTransfer transfer(ftpTarget(definition));
    if (!transfer.upload(localPath(definition.localFile), uploadName(definition)))
        throw KorvenaError(transfer.errorText());
}

} // namespace StoredExport
