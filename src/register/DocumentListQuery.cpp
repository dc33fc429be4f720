#include "register/DocumentListQuery.h"

#include "common/SqlText.h"
#include "core/ProgramSettings.h"
#include "db/Connection.h"

DocumentListQuery::DocumentListQuery()
    : m_lines{selectLine(), QStringLiteral("WHERE torolve = 'N'"), QStringLiteral("ORDER BY 1;")}
{
}

QString DocumentListQuery::selectLine()
{
    return QStringLiteral("SELECT ") + documentListColumns().join(QStringLiteral(", ")) +
           QStringLiteral(" FROM vw_iktato");
}

void DocumentListQuery::setCondition(const QString &condition)
{
    SetWhere(m_lines, condition);
}

void DocumentListQuery::setOrder(const QString &field)
{
    SetOrderBy(m_lines, field);
}

QString DocumentListQuery::documentSql(qint64 document) const
{
    // The condition is bracketed: it may join its parts with OR.
    const QString where = m_lines.value(1);
    const QString condition = where.mid(where.indexOf(QLatin1Char(' ')) + 1);
    return m_lines.value(0) + QStringLiteral("\nWHERE (") + condition + QStringLiteral(") AND iktato=") +
           QString::number(document) + QLatin1Char(';');
}

void DocumentListQuery::open(Connection &connection, Dataset &into, const ProgramSettings &settings) const
{
    connection.query(sql(), into);
    applyDocumentLabels(into, settings);
}

void applyDocumentLabels(Dataset &data, const ProgramSettings &settings)
{
    for (Field &f : data.fields())
        f.label = documentFieldLabel(f.name, settings);
}

QStringList attachedFileQueryLines(qint64 document)
{
    QStringList lines{QStringLiteral("SELECT * FROM vw_iktato_file"), QStringLiteral("WHERE iktato=0"),
                      QStringLiteral("ORDER BY 1;")};
    SetWhere(lines, QStringLiteral("iktato=") + QString::number(document));
    return lines;
}
