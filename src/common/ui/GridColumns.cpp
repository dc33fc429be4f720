#include "common/ui/GridColumns.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QHeaderView>
#include <QPointer>
#include <QTableView>

void FitGridColumns(QTableView *grid, const QHash<int, int> &designed, int contentLimit)
{
    QAbstractItemModel *model = grid->model();
    if (!model)
        return;
    QHeaderView *header = grid->horizontalHeader();
    QList<int> shown;
    for (int v = 0; v < header->count(); ++v) {
        const int c = header->logicalIndex(v);
        if (!header->isSectionHidden(c))
            shown.append(c);
    }
    if (shown.isEmpty())
        return;
    const int available = grid->viewport()->width();
    const int limit = contentLimit > 0 ? contentLimit : qMax(200, available / 2);
    const int n = int(shown.size());

    // sizeHintForColumn is protected in QTableView, public in its base.
    const QAbstractItemView *view = grid;
    QList<int> title(n), content(n), need(n), capped(n), width(n);
    qint64 titles = 0, needs = 0, cappedNeeds = 0;
    for (int i = 0; i < n; ++i) {
        const int c = shown[i];
        title[i] = header->sectionSizeHint(c);
        content[i] = view->sizeHintForColumn(c);
        need[i] = qMax(title[i], content[i]);
        capped[i] = qMax(title[i], qMin(content[i], limit));
        titles += title[i];
        needs += need[i];
        cappedNeeds += capped[i];
    }
    // Hands out room over the columns in proportion to what each still wants.
    auto share = [&](const QList<int> &wants, qint64 room) {
        qint64 wanted = 0;
        for (int i = 0; i < n; ++i)
            wanted += qMax(0, wants[i] - width[i]);
        for (int i = 0; i < n && wanted > 0; ++i) {
            const int more = qMax(0, wants[i] - width[i]);
            width[i] += wanted <= room ? more : int(qint64(more) * room / wanted);
        }
    };
    auto restToLast = [&] {
        int used = 0;
        for (int w : std::as_const(width))
            used += w;
        width[n - 1] += qMax(0, available - used);
    };

    if (needs <= available) {
        width = need;
        QList<int> designedWidths(n);
        for (int i = 0; i < n; ++i)
            designedWidths[i] = designed.value(shown[i]);
        share(designedWidths, available - needs);
        restToLast();
    } else if (cappedNeeds <= available) {
        // A long column is held back only as far as the others need it to be.
        width = capped;
        share(need, available - cappedNeeds);
        restToLast();
    } else if (titles < available) {
        width = title;
        share(capped, available - titles);
        restToLast();
    } else {
        width = title;
    }
    for (int i = 0; i < n; ++i)
        header->resizeSection(shown[i], width[i]);
}

namespace {

class GridFitter : public QObject
{
public:
    GridFitter(QTableView *grid, const QHash<int, int> &designed, int limit)
        : QObject(grid), m_grid(grid), m_designed(designed), m_limit(limit)
    {
        grid->viewport()->installEventFilter(this);
        grid->horizontalHeader()->setStretchLastSection(false);
        watch();
        fit();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_grid->viewport() && event->type() == QEvent::Resize)
            fit();
        if (m_grid->model() != m_model) {
            watch();
            later();
        }
        return false;
    }

public:
    void fit() { FitGridColumns(m_grid, m_designed, m_limit); }
    void setDesign(const QHash<int, int> &designed, int limit)
    {
        m_designed = designed;
        m_limit = limit;
    }

private:
    void later()
    {
        if (m_pending)
            return;
        m_pending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_pending = false;
                fit();
            },
            Qt::QueuedConnection);
    }

    // The grid may be given another model later (the console swaps its result models).
    void watch()
    {
        if (m_model)
            disconnect(m_model, nullptr, this, nullptr);
        m_model = m_grid->model();
        if (!m_model)
            return;
        connect(m_model, &QAbstractItemModel::modelReset, this, [this] { later(); });
        connect(m_model, &QAbstractItemModel::layoutChanged, this, [this] { later(); });
        connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] { later(); });
        connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] { later(); });
        connect(m_model, &QAbstractItemModel::columnsInserted, this, [this] { later(); });
        connect(m_model, &QAbstractItemModel::dataChanged, this, [this] { later(); });
        connect(m_model, &QAbstractItemModel::headerDataChanged, this, [this] { later(); });
    }

    QTableView *m_grid;
    QPointer<QAbstractItemModel> m_model;
    QHash<int, int> m_designed;
    int m_limit;
    bool m_pending = false;
};

} // namespace

void KeepGridColumnsFitted(QTableView *grid, const QHash<int, int> &designed, int contentLimit)
{
    for (QObject *child : grid->children())
        if (auto *fitter = dynamic_cast<GridFitter *>(child)) {
            fitter->setDesign(designed, contentLimit);
            fitter->fit();
            return;
        }
    new GridFitter(grid, designed, contentLimit);
}
