#include "common/SqlTokens.h"

namespace {

bool isBlank(QChar c)
{
    return c.isSpace() || c.unicode() < 0x20 || c.unicode() == 0x7F;
}

bool isWordChar(QChar c)
{
    // The server takes every byte above ASCII into a name.
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') ||
           (c.unicode() >= 0x80 && !c.isSpace());
}

} // namespace

SqlTokens TokenizeSql(const QString &sql)
{
    SqlTokens out;
    const qsizetype n = sql.size();
    auto at = [&](qsizetype i) { return i < n ? sql.at(i) : QChar(); };
    auto add = [&](SqlToken::Kind kind, qsizetype start, qsizetype end, QString text) {
        out.tokens.append(SqlToken{kind, std::move(text), start, end});
    };
    qsizetype i = 0;
    while (i < n && out.unclear.isEmpty()) {
        const QChar c = sql.at(i);
        if (c.unicode() == 0) {
            // The server's reader may stop at it; what follows would be read by one side only.
            out.unclear = QStringLiteral("NUL");
        } else if (isBlank(c)) {
            ++i;
        } else if (c == QLatin1Char('#') ||
                   (c == QLatin1Char('-') && at(i + 1) == QLatin1Char('-') &&
                    (i + 2 >= n || (at(i + 2).unicode() < 0x80 && isBlank(at(i + 2)))))) {
            // The server ends these at a line feed only.
            qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            end = end < 0 ? n : end;
            add(SqlToken::Comment, i, end, sql.mid(i, end - i));
            i = end;
        } else if (c == QLatin1Char('-') && at(i + 1) == QLatin1Char('-') && at(i + 2).unicode() >= 0x80) {
            // Whether the server takes such a character for a space (and the rest of the
            // line for a comment) depends on its character set.
            out.unclear = QStringLiteral("--");
        } else if (c == QLatin1Char('/') && at(i + 1) == QLatin1Char('*')) {
            if (at(i + 2) == QLatin1Char('!') || (at(i + 2) == QLatin1Char('M') && at(i + 3) == QLatin1Char('!'))) {
                // The server runs what is in it.
                out.unclear = QStringLiteral("/*!");
                break;
            }
            const qsizetype close = sql.indexOf(QLatin1String("*/"), i + 2);
            if (close < 0) {
                out.unclear = QStringLiteral("/*");
                break;
            }
            add(SqlToken::Comment, i, close + 2, sql.mid(i, close + 2 - i));
            i = close + 2;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            const bool escapes = c != QLatin1Char('`');
            QString name;
            qsizetype j = i + 1;
            bool closed = false;
            while (j < n) {
                const QChar d = sql.at(j);
                if (escapes && d == QLatin1Char('\\')) {
                    // Under ANSI_QUOTES a backslash in "..." escapes nothing: the two
                    // readings would end the text at different places.
                    if (c == QLatin1Char('"')) {
                        out.unclear = QStringLiteral("\\");
                        break;
                    }
                    j += 2;
                } else if (d == c) {
                    if (at(j + 1) == c) {
                        name += c;
                        j += 2;
                    } else {
                        closed = true;
                        ++j;
                        break;
                    }
                } else {
                    name += d;
                    ++j;
                }
            }
            if (!out.unclear.isEmpty())
                break;
            if (!closed) {
                out.unclear = QString(c);
                break;
            }
            if (c == QLatin1Char('`'))
                add(SqlToken::Identifier, i, j, name);
            else
                add(SqlToken::String, i, j, sql.mid(i, j - i));
            i = j;
        } else if (isWordChar(c)) {
            qsizetype j = i + 1;
            while (j < n && isWordChar(sql.at(j)))
                ++j;
            add(SqlToken::Word, i, j, sql.mid(i, j - i));
            i = j;
        } else {
            add(SqlToken::Symbol, i, i + 1, QString(c));
            ++i;
        }
    }
    return out;
}
