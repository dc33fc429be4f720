#include "core/TrailVerifier.h"

#include "core/RegisterSchema.h"
#include "db/Connection.h"
#include "db/Latin2.h"
#include "db/SqlScript.h"
#include "common/SqlText.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QVarLengthArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>

namespace TrailVerifier {

namespace {

const QString ZeroHash = QString(64, QLatin1Char('0'));
constexpr int Batch = 2000;

// Columns the triggers leave out: print marks are set and cleared over the whole register.
bool ignoredColumn(const QString &table, const QString &column)
{
    return table == QLatin1String("iktato") && column == QLatin1String("nyomtatni");
}

// The trail's JSON, read as bytes: each byte one character, so the text is kept exactly
// and both sides of a comparison are read the same way.
QJsonObject parseObject(QByteArrayView bytes)
{
    return QJsonDocument::fromJson(QString::fromLatin1(bytes).toUtf8()).object();
}

QString shown(const QJsonValue &v)
{
    if (v.isNull() || v.isUndefined())
        return QStringLiteral("NULL");
    if (v.isString())
        return QLatin1Char('"') + Latin2::decode(v.toString().toLatin1()) + QLatin1Char('"');
    return QString::number(v.toDouble(), 'g', 17);
}

// A row of a traced table: the document and the trail's kulcs for a copy recipient,
// (0, key) for the tables keyed by one column of their own.
using Key = std::pair<qint64, qint64>;

QString subject(const QString &table, const Key &key)
{
    if (table == QLatin1String("iktato"))
        return QStringLiteral("a(z) %1. irat").arg(key.second);
    if (table == QLatin1String("iktato_file"))
        return QStringLiteral("a(z) %1. csatolt fájl").arg(key.second);
    return QStringLiteral("a(z) %1. irat %2. ügyfélnek szóló másolata").arg(key.first).arg(key.second);
}

QString capitalized(QString s)
{
    if (!s.isEmpty())
        s[0] = s[0].toUpper();
    return s;
}

// A query read a batch at a time, so two of them can be walked side by side.
class Cursor
{
public:
    Cursor(Connection &c, const QString &sql) : m_c(c) { m_c.beginStream(sql, m_rows); }
    ~Cursor()
    {
        if (!m_ended)
            m_c.abandonStream();
    }
    Cursor(const Cursor &) = delete;
    Cursor &operator=(const Cursor &) = delete;

    // Moves to the next row; false at the end.
    bool next()
    {
        if (++m_pos < m_rows.rowCount())
            return true;
        if (m_ended)
            return false;
        m_rows.clear();
        m_pos = 0;
        m_ended = !m_c.streamRows(m_rows, Batch);
        return m_rows.rowCount() > 0;
    }
    qint64 toInt(int col) const { return m_rows.toInt(m_pos, col); }
    QByteArrayView raw(int col) const { return m_rows.raw(m_pos, col); }

private:
    Connection &m_c;
    Dataset m_rows;
    int m_pos = -1;
    bool m_ended = false;
};

// What the trail says a row holds.
struct RowState
{
    bool exists = false;
    QJsonObject values;
    QHash<QString, qint64> setBy; // column -> the trail row that gave its value
    qint64 deletedBy = 0;
};

struct Replay
{
    QString table;
    QString problem;

    // Applies one trail row; false (problem set) when it does not follow from the rows before.
    bool apply(RowState &s, const Key &key, qint64 sorszam, QChar muvelet, const QJsonObject &change)
    {
        if (muvelet == QLatin1Char('U') || muvelet == QLatin1Char('D')) {
            if (!s.exists) {
                problem = QStringLiteral("A nyom %1. sora %2 változását jegyzi, de az a nyom szerint nem "
                                         "létezett.")
                              .arg(sorszam)
                              .arg(subject(table, key));
                return false;
            }
            for (auto it = change.begin(); it != change.end(); ++it) {
                const QJsonValue old = it.value().toArray().at(0);
                if (s.values.contains(it.key()) && s.values.value(it.key()) != old) {
                    problem = QStringLiteral("A nyom %1. sora szerint %2 %3 mezője %4 volt, de a nyom előző "
                                             "sorai szerint %5: a kettő között a nyom nélkül változott.")
                                  .arg(sorszam)
                                  .arg(subject(table, key), it.key(), shown(old),
                                       shown(s.values.value(it.key())));
                    return false;
                }
            }
        } else if (s.exists) {
            problem = QStringLiteral("A nyom %1. sora újként jegyzi %2 sort, de az már létezett.")
                          .arg(sorszam)
                          .arg(subject(table, key));
            return false;
        }
        if (muvelet == QLatin1Char('D')) {
            s = RowState();
            s.deletedBy = sorszam;
            return true;
        }
        if (muvelet != QLatin1Char('U'))
            s = RowState();
        s.exists = true;
        for (auto it = change.begin(); it != change.end(); ++it) {
            s.values.insert(it.key(), it.value().toArray().at(1));
            s.setBy.insert(it.key(), sorszam);
        }
        return true;
    }

    // Compares the row as it is with what the trail says; false (problem set) on a difference.
    bool compare(const RowState &s, const Key &key, const QJsonObject *current)
    {
        if (!current) {
            if (s.exists)
                problem = capitalized(QStringLiteral("%1 hiányzik, pedig a nyom szerint létezik "
                                                     "(a nyom %2. sora óta).")
                                          .arg(subject(table, key))
                                          .arg(s.setBy.value(table)));
            return !s.exists;
        }
        if (!s.exists) {
            problem = capitalized(
                QStringLiteral("%1 létezik, de a nyom nem tud róla%2.")
                    .arg(subject(table, key),
                         s.deletedBy == 0 ? QString()
                                          : QStringLiteral(" (a nyom szerint törölték, a nyom %1. sora)").arg(s.deletedBy)));
            return false;
        }
        for (auto it = current->begin(); it != current->end(); ++it) {
            // A column added to the table after the row's last trail row holds what ALTER
            // TABLE gave it; any other value must have come through the trail.
            if (!s.values.contains(it.key()) && it.value().isNull())
                continue;
            if (!s.values.contains(it.key())) {
                problem = capitalized(QStringLiteral("%1 %2 mezőjének értékét a nyom nem ismeri (%3).")
                                          .arg(subject(table, key), it.key(), shown(it.value())));
                return false;
            }
            if (s.values.value(it.key()) != it.value()) {
                problem = capitalized(QStringLiteral("%1 %2 mezője %3, de a nyom szerint %4 (a nyom %5. sora).")
                                          .arg(subject(table, key), it.key(), shown(it.value()),
                                               shown(s.values.value(it.key())))
                                          .arg(s.setBy.value(it.key())));
                return false;
            }
        }
        for (auto it = s.values.begin(); it != s.values.end(); ++it) {
            if (!current->contains(it.key())) {
                problem = capitalized(QStringLiteral("%1 %2 mezője hiányzik a táblából, pedig a nyom számon tartja.")
                                          .arg(subject(table, key), it.key()));
                return false;
            }
        }
        return true;
    }
};

QString jsonValueOf(const QString &column, const QString &dataType)
{
    static const QStringList numeric{QStringLiteral("int"),     QStringLiteral("bigint"),
                                     QStringLiteral("smallint"), QStringLiteral("tinyint"),
                                     QStringLiteral("mediumint"), QStringLiteral("decimal"),
                                     QStringLiteral("double"),   QStringLiteral("float")};
    static const QStringList temporal{QStringLiteral("date"), QStringLiteral("datetime"),
                                      QStringLiteral("timestamp"), QStringLiteral("time")};
    const QString ref = QLatin1Char('`') + column + QLatin1Char('`');
    if (numeric.contains(dataType))
        return QStringLiteral("IFNULL(CAST(%1 AS CHAR CHARACTER SET utf8mb4) COLLATE utf8mb4_bin, 'null')").arg(ref);
    if (temporal.contains(dataType))
        return QStringLiteral("IFNULL(JSON_QUOTE(CAST(%1 AS CHAR)), 'null')").arg(ref);
    return QStringLiteral("IFNULL(JSON_QUOTE(%1), 'null')").arg(ref);
}

struct Traced
{
    QString table;
    QString documentKey; // the key's first part: "0" when the table's own key is enough
    QString ownKey;      // the trail's kulcs
};

const Traced TracedTables[] = {{QStringLiteral("iktato"), QStringLiteral("0"), QStringLiteral("iktato")},
                               {QStringLiteral("iktato_file"), QStringLiteral("0"), QStringLiteral("iktato_file")},
                               {QStringLiteral("masolat"), QStringLiteral("iktato"), QStringLiteral("ugyfel")}};

// Each row of the table as a JSON object of its columns, in the triggers' text form.
QString rowsQuery(Connection &c, const Traced &t)
{
    const QString &table = t.table;
    const Dataset cols = c.query(QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE FROM information_schema.COLUMNS "
                                                "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = %1 "
                                                "ORDER BY ORDINAL_POSITION")
                                     .arg(SqlLiteral(table)));
    QStringList parts;
    for (int r = 0; r < cols.rowCount(); ++r) {
        const QString column = cols.text(r, 0).toLower();
        if (ignoredColumn(table, column))
            continue;
        // As an insert's trail row holds it, so that a row unchanged since can be compared as bytes.
        parts << QStringLiteral("CONCAT('\"%1\":[null,', %2, ']')")
                     .arg(column, jsonValueOf(column, cols.text(r, 1).toLower()));
    }
    const QString order = t.documentKey == QLatin1String("0") ? QStringLiteral("`%1`").arg(t.ownKey)
                                                              : QStringLiteral("`%1`, `%2`").arg(t.documentKey, t.ownKey);
    return QStringLiteral("SELECT %3, `%4`, CONCAT('{', CONCAT_WS(',', %2), '}') FROM `%1` ORDER BY %5")
        .arg(table, parts.join(QStringLiteral(", ")), t.documentKey, t.ownKey, order);
}

bool replayTable(Connection &trail, Connection &rows, const Traced &t, QString &problem, qint64 &done,
                 qint64 total, const ProgressFn &progress)
{
    Replay replay{t.table, {}};
    const bool byDocument = t.documentKey != QLatin1String("0");
    Cursor history(trail, QStringLiteral("SELECT %2, kulcs, sorszam, muvelet, valtozas FROM iktato_nyom "
                                         "WHERE tabla = %1 ORDER BY %3kulcs, sorszam")
                              .arg(SqlLiteral(t.table), byDocument ? QStringLiteral("iktato") : QStringLiteral("0"),
                                   byDocument ? QStringLiteral("iktato, ") : QString()));
    Cursor current(rows, rowsQuery(rows, t));
    constexpr Key End{std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max()};
    const auto keyOf = [](const Cursor &c) { return Key{c.toInt(0), c.toInt(1)}; };
    bool haveHistory = history.next();
    bool haveRow = current.next();
    while (haveHistory || haveRow) {
        const Key historyKey = haveHistory ? keyOf(history) : End;
        const Key rowKey = haveRow ? keyOf(current) : End;
        const Key key = std::min(historyKey, rowKey);
        struct Step
        {
            qint64 sorszam;
            QChar muvelet;
            QByteArray valtozas;
        };
        QVarLengthArray<Step, 4> steps;
        while (haveHistory && keyOf(history) == key) {
            const QByteArrayView op = history.raw(3);
            steps.append({history.toInt(2), op.isEmpty() ? QChar() : QChar::fromLatin1(op.at(0)),
                          history.raw(4).toByteArray()});
            haveHistory = history.next();
            if (progress && (++done % 20000) == 0)
                progress(QStringLiteral("A sorok összevetése"), done, total);
        }
        // Most rows are as they were written: one insert, the same bytes as the row now.
        if (rowKey == key && steps.size() == 1 &&
            (steps[0].muvelet == QLatin1Char('I') || steps[0].muvelet == QLatin1Char('A')) &&
            QByteArrayView(steps[0].valtozas) == current.raw(2)) {
            haveRow = current.next();
            continue;
        }
        RowState state;
        for (const Step &step : steps) {
            if (!replay.apply(state, key, step.sorszam, step.muvelet, parseObject(step.valtozas))) {
                problem = replay.problem;
                return false;
            }
        }
        bool same;
        if (rowKey == key) {
            QJsonObject values = parseObject(current.raw(2));
            for (auto it = values.begin(); it != values.end(); ++it)
                it.value() = it.value().toArray().at(1);
            same = replay.compare(state, key, &values);
            haveRow = current.next();
        } else {
            same = replay.compare(state, key, nullptr);
        }
        if (!same) {
            problem = replay.problem;
            return false;
        }
    }
    return true;
}

struct ChainHead
{
    bool present = false;
    Head head;
};

ChainHead readHead(Connection &c)
{
    const Dataset d = c.query(QStringLiteral("SELECT darab, hash FROM iktato_nyom_fej WHERE azon = 1"));
    ChainHead h;
    if (d.rowCount() > 0) {
        h.present = true;
        h.head.count = d.toInt(0, 0);
        h.head.hash = d.text(0, 1);
    }
    return h;
}

constexpr int Slice = 50000;

QString missingRows(qint64 from, qint64 to)
{
    return from == to ? QStringLiteral("Hiányzik a nyom %1. sora (törölték).").arg(from)
                      : QStringLiteral("Hiányzik a nyom %1–%2. sora (törölték).").arg(from).arg(to);
}

// The first row that does not follow from the one before, or an empty problem. Read a
// slice at a time: each statement ends long before any read time-out, however long the chain.
QString chainProblem(Connection &c, const Head &head, const ProgressFn &progress)
{
    const qint64 last = c.selectValue(QStringLiteral("SELECT IFNULL(MAX(sorszam), 0) FROM iktato_nyom")).toLongLong();
    const qint64 total = std::min(last, head.count);
    qint64 previous = 0;
    QString previousHash = ZeroHash;
    Dataset slice;
    while (previous < head.count) {
        slice.clear();
        c.query(QStringLiteral("SELECT sorszam, elozo, hash, BINARY hash = BINARY %1 FROM iktato_nyom "
                               "WHERE sorszam > %2 AND sorszam <= %3 ORDER BY sorszam LIMIT %4")
                    .arg(hashExpression())
                    .arg(previous)
                    .arg(head.count)
                    .arg(Slice),
                slice);
        if (slice.rowCount() == 0)
            break;
        for (int r = 0; r < slice.rowCount(); ++r) {
            const qint64 sorszam = slice.toInt(r, 0);
            if (sorszam != previous + 1)
                return missingRows(previous + 1, sorszam - 1);
            if (slice.toInt(r, 3) == 0)
                return QStringLiteral("A nyom %1. sora megváltozott: a tartalma nem egyezik a hash-ével.").arg(sorszam);
            if (slice.text(r, 1) != previousHash)
                return sorszam == 1
                           ? QStringLiteral("A nyom 1. sora nem a lánc kezdete (az előző hash-e nem csupa nulla): "
                                            "beszúrt vagy kicserélt sor.")
                           : QStringLiteral("A lánc a nyom %1. és %2. sora között szakad meg: a %2. sor nem a %1. "
                                            "sor hash-ére hivatkozik (a %1. sort átírták, vagy a %2. sort "
                                            "beszúrták, kicserélték).")
                                 .arg(previous)
                                 .arg(sorszam);
            previous = sorszam;
            previousHash = slice.text(r, 2);
        }
        if (progress)
            progress(QStringLiteral("A hash-lánc"), previous, total);
    }
    if (last > head.count) {
        const qint64 inserted =
            c.selectValue(QStringLiteral("SELECT MIN(sorszam) FROM iktato_nyom WHERE sorszam > %1")
                              .arg(head.count))
                .toLongLong();
        return QStringLiteral("A nyom %1. sora beszúrt sor: a lánc feje csak %2 sort tart számon.")
            .arg(inserted)
            .arg(head.count);
    }
    if (previous < head.count)
        return QStringLiteral("Hiányzik a nyom %1. sora (törölték): a lánc feje %2 sort tart számon, a nyom "
                              "csak %3 sorig tart.")
            .arg(previous + 1)
            .arg(head.count)
            .arg(previous);
    if (previousHash != head.hash)
        return QStringLiteral("A lánc feje (iktato_nyom_fej) nem egyezik a nyom utolsó (%1.) sorával.")
            .arg(head.count);
    return {};
}

QString expectedHeadProblem(Connection &c, const Head &current, const KnownHead &known)
{
    const Head &expected = known.head;
    const QString from = known.source.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(known.source);
    if (expected.count > current.count)
        return QStringLiteral("A megadott fej%3 %1 sort tart számon, a nyom most csak %2 sorból áll: a nyom "
                              "sorai elvesztek, vagy a nyomot újraírták.")
            .arg(expected.count)
            .arg(current.count)
            .arg(from);
    const QString hash =
        expected.count == 0
            ? ZeroHash
            : c.selectValue(QStringLiteral("SELECT hash FROM iktato_nyom WHERE sorszam = %1").arg(expected.count))
                  .toString();
    if (hash.compare(expected.hash, Qt::CaseInsensitive) != 0)
        return QStringLiteral("A nyom %1. sora nem az, amit a megadott fej%2 rögzített: a nyomot addig a sorig "
                              "újraírták.")
            .arg(expected.count)
            .arg(from);
    return {};
}

// Both connections see the same moment: every change to the two tables moves the head,
// so two snapshots that see the same head see the same rows.
bool beginSameSnapshot(Connection &trail, Connection &rows)
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        trail.exec(QStringLiteral("START TRANSACTION WITH CONSISTENT SNAPSHOT, READ ONLY"));
        rows.exec(QStringLiteral("START TRANSACTION WITH CONSISTENT SNAPSHOT, READ ONLY"));
        const QString sql = QStringLiteral("SELECT CONCAT(darab, ':', hash) FROM iktato_nyom_fej WHERE azon = 1");
        if (trail.selectValue(sql) == rows.selectValue(sql))
            return true;
        trail.exec(QStringLiteral("ROLLBACK"));
        rows.exec(QStringLiteral("ROLLBACK"));
    }
    return false;
}

} // namespace

bool parseHead(const QString &text, Head &head)
{
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{1,18}):([0-9a-fA-F]{64})\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return false;
    head.count = m.captured(1).toLongLong();
    head.hash = m.captured(2).toLower();
    return true;
}

QString headText(const Head &head)
{
    return QString::number(head.count) + QLatin1Char(':') + head.hash;
}

QString hashExpression()
{
    return QStringLiteral("SHA2(CONVERT(CONCAT_WS('|', elozo, sorszam, tabla, muvelet, iktato, kulcs, "
                          "DATE_FORMAT(ido, '%Y-%m-%d %H:%i:%s.%f'), CHAR_LENGTH(fiok), fiok, "
                          "IFNULL(felhkod, 'NULL'), valtozas) USING utf8mb4), 256)");
}

Result verify(Connection &trail, Connection &rows, const Head *expected)
{
    Options options;
    if (expected)
        options.heads << KnownHead{*expected, {}};
    return verify(trail, rows, options);
}

Result verify(Connection &trail, Connection &rows, const Options &options)
{
    Result result;
    if (options.triggers) {
        result.problem = triggerProblem(trail, &result.status);
        if (!result.problem.isEmpty())
            return result;
    }
    // A slow reader (a terminal on a remote link) must not make the server give up on it.
    for (Connection *c : {&trail, &rows})
        c->exec(QStringLiteral("SET SESSION net_write_timeout = 3600"));
    if (!beginSameSnapshot(trail, rows)) {
        result.status = Status::CannotCheck;
        result.problem = QStringLiteral("A nyilvántartás folyamatosan változik; az ellenőrzés nem kapott egy "
                                        "időpontra vonatkozó képet. Próbálja újra csendesebb időben.");
        return result;
    }
    struct End
    {
        Connection &a, &b;
        ~End()
        {
            for (Connection *c : {&a, &b}) {
                try {
                    c->exec(QStringLiteral("ROLLBACK"));
                } catch (...) {
                    // read only: nothing is lost with the link
                }
            }
        }
    } end{trail, rows};

    const ChainHead head = readHead(trail);
    if (!head.present) {
        result.problem = QStringLiteral("Hiányzik a lánc feje (az iktato_nyom_fej tábla sora).");
        return result;
    }
    result.problem = chainProblem(trail, head.head, options.progress);
    for (const KnownHead &known : options.heads) {
        if (!result.problem.isEmpty())
            break;
        result.problem = expectedHeadProblem(trail, head.head, known);
    }
    if (result.problem.isEmpty()) {
        qint64 done = 0;
        for (const Traced &t : TracedTables) {
            if (!replayTable(trail, rows, t, result.problem, done, head.head.count, options.progress))
                break;
        }
        if (result.problem.isEmpty() && options.progress)
            options.progress(QStringLiteral("A sorok összevetése"), head.head.count, head.head.count);
    }
    result.ok = result.problem.isEmpty();
    result.status = result.ok ? Status::Whole : Status::Broken;
    if (result.ok)
        result.head = head.head;
    return result;
}

namespace {

struct ExpectedTrigger
{
    QString table;
    QString timing;
    QString event;
    QString body;
};

// The triggers as server/trail.sql creates them, by name.
QMap<QString, ExpectedTrigger> expectedTriggers()
{
    QFile f(QDir(RegisterSchema::serverDir()).filePath(QStringLiteral("trail.sql")));
    if (!f.open(QIODevice::ReadOnly))
        throw KorvenaError(QStringLiteral("A változásnyom leírása nem olvasható: %1 (%2)")
                               .arg(f.fileName(), f.errorString()));
    static const QRegularExpression create(
        QStringLiteral("^CREATE\\s+TRIGGER\\s+(\\w+)\\s+(BEFORE|AFTER)\\s+(INSERT|UPDATE|DELETE)\\s+ON\\s+(\\w+)"
                       "\\s+FOR\\s+EACH\\s+ROW\\s+(.*)$"),
        QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption);
    QMap<QString, ExpectedTrigger> triggers;
    for (const QString &statement : SqlScript::split(QString::fromUtf8(f.readAll()))) {
        const QRegularExpressionMatch m = create.match(statement.trimmed());
        if (m.hasMatch())
            triggers.insert(m.captured(1).toLower(), {m.captured(4).toLower(), m.captured(2).toUpper(),
                                                      m.captured(3).toUpper(), m.captured(5).trimmed()});
    }
    return triggers;
}

} // namespace

QString triggerProblem(Connection &c, Status *status)
{
    if (status)
        *status = Status::Broken;
    const QMap<QString, ExpectedTrigger> expected = expectedTriggers();
    const Dataset live = c.query(QStringLiteral(
        "SELECT LOWER(TRIGGER_NAME), LOWER(EVENT_OBJECT_TABLE), ACTION_TIMING, EVENT_MANIPULATION, "
        "ACTION_STATEMENT, DEFINER FROM information_schema.TRIGGERS WHERE TRIGGER_SCHEMA = DATABASE()"));
    QHash<QString, int> byName;
    for (int r = 0; r < live.rowCount(); ++r)
        byName.insert(live.text(r, 0), r);
    const bool seesAny = std::any_of(expected.keyBegin(), expected.keyEnd(),
                                     [&](const QString &name) { return byName.contains(name); });
    if (!seesAny) {
        // The server lists triggers only to an account that holds TRIGGER on their table: with it,
        // none listed means none there.
        const QString me = QStringLiteral("CONCAT('''', SUBSTRING_INDEX(CURRENT_USER(), '@', 1), '''@''', "
                                          "SUBSTRING_INDEX(CURRENT_USER(), '@', -1), '''')");
        const bool mayList =
            c.selectValue(
                 QStringLiteral(
                     "SELECT EXISTS (SELECT 1 FROM information_schema.USER_PRIVILEGES WHERE PRIVILEGE_TYPE = "
                     "'TRIGGER' AND GRANTEE = %1) OR EXISTS (SELECT 1 FROM information_schema.SCHEMA_PRIVILEGES "
                     "WHERE PRIVILEGE_TYPE = 'TRIGGER' AND GRANTEE = %1 AND TABLE_SCHEMA = DATABASE())")
                     .arg(me))
                .toLongLong() != 0;
        if (mayList)
            return QStringLiteral("Hiányzik a változásnyom összes triggere: amit azóta változtattak, arról a "
                                  "nyom nem tud.");
        if (status)
            *status = Status::CannotCheck;
        return QStringLiteral("A változásnyom egyetlen triggere sem látható: vagy mind hiányzik, vagy a "
                              "fióknak nincs TRIGGER joga a nyilvántartás tábláin. Az ellenőrzést a "
                              "nyilvántartás tulajdonosa futtassa.");
    }
    QString definer;
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        const auto found = byName.constFind(it.key());
        if (found == byName.constEnd())
            return QStringLiteral("Hiányzik a változásnyom %1 triggere (%2 %3 a(z) %4 táblán): amit az "
                                  "nélkül változtattak, arról a nyom nem tud.")
                .arg(it.key(), it->timing, it->event, it->table);
        const int r = *found;
        if (live.text(r, 1) != it->table || live.text(r, 2).toUpper() != it->timing ||
            live.text(r, 3).toUpper() != it->event || live.text(r, 4).trimmed() != it->body)
            return QStringLiteral("A változásnyom %1 triggere nem az, amit a nyilvántartás leírása (trail.sql) "
                                  "létrehoz: átírták.")
                .arg(it.key());
        if (definer.isEmpty())
            definer = live.text(r, 5);
        else if (live.text(r, 5) != definer)
            return QStringLiteral("A változásnyom triggereinek nem egy a tulajdonosa: %1 a(z) %2, a többié %3.")
                .arg(it.key(), live.text(r, 5), definer);
    }
    // Registers made before the writer was inlined had it as a routine a session could call.
    if (c.selectValue(QStringLiteral("SELECT COUNT(*) FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA = "
                                     "DATABASE() AND ROUTINE_NAME = 'sp_nyom_ir'"))
            .toLongLong() > 0)
        return QStringLiteral("Létezik az sp_nyom_ir eljárás: aki hívhatja, saját sort írhat a nyomba. A "
                              "trail.sql újrafuttatása törli.");
    // The triggers run with their definer's rights; a workstation's own account must not own them.
    const QString account = definer.section(QLatin1Char('@'), 0, 0);
    const QVariant user = c.selectValue(
        QStringLiteral("SELECT felhkod FROM felhasznalo WHERE BINARY fiok = BINARY %1").arg(SqlLiteral(account)));
    if (!user.isNull())
        return QStringLiteral("A változásnyom triggereinek tulajdonosa (%1) egy munkaállomás felhasználójának "
                              "(%2. felhasználó) saját fiókja, nem a nyilvántartás tulajdonosáé.")
            .arg(definer)
            .arg(user.toLongLong());
    if (status)
        *status = Status::Whole;
    return {};
}

} // namespace TrailVerifier
