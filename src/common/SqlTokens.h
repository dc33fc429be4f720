#pragma once

#include <QList>
#include <QString>

// One statement cut into tokens the way the MariaDB server reads it (backslash escapes
// in strings, no ANSI_QUOTES), for checks that must see what the server will run
// rather than what the text looks like.
struct SqlToken
{
    enum Kind {
        Word,       // keyword, name or number, as written
        String,     // '...' or "...", quotes included
        Identifier, // `...`; text holds the name without quotes
        Symbol,     // one character: ; ( ) , . and the rest
        Comment,    // -- , # and /* */ comments, which the server skips
    };
    Kind kind;
    QString text;
    qsizetype start = 0; // in the statement
    qsizetype end = 0;   // just past the token
};

struct SqlTokens
{
    QList<SqlToken> tokens;
    // Empty when every token is certain; otherwise why the text cannot be read
    // unambiguously (an unclosed string or comment, an executable comment, ...).
    QString unclear;
};

SqlTokens TokenizeSql(const QString &sql);
