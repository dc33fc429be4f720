#include "common/ui/GridColumns.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPointer>
#include <QTableView>
#include <algorithm>

int GridTitleWidth(const QTableView *grid, int column)
{
    const QHeaderView *header = grid->horizontalHeader();
    int width = header->sectionSizeHint(column);
    // Titles of the current item's sections are painted bold: they need that room too.
    if (header->highlightSections()) {
        const QString title = grid->model()->headerData(column, Qt::Horizontal).toString();
        QFont bold = header->font();
        bold.setBold(true);
        width += qMax(0, QFontMetrics(bold).horizontalAdvance(title) -
                             QFontMetrics(header->font()).horizontalAdvance(title));
    }
    return width;
}

void FitGridColumns(QTableView *grid, const QHash<int, int> &designed)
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
    const int n = int(shown.size());

    // sizeHintForColumn is protected in QTableView, public in its base.
    const QAbstractItemView *view = grid;
    QList<int> title(n), need(n), width(n);
    qint64 titles = 0, needs = 0;
    for (int i = 0; i < n; ++i) {
        title[i] = GridTitleWidth(grid, shown[i]);
        need[i] = qMax(title[i], view->sizeHintForColumn(shown[i]));
        titles += title[i];
        needs += need[i];
    }
    auto restToLast = [&] {
        qint64 used = 0;
        for (int w : std::as_const(width))
            used += w;
        width[n - 1] += int(qMax<qint64>(0, available - used));
    };

    if (needs <= available) {
        // Room for everything: then for the design, then the last column takes the rest.
        width = need;
        qint64 wanted = 0;
        for (int i = 0; i < n; ++i)
            wanted += qMax(0, designed.value(shown[i]) - need[i]);
        const qint64 extra = available - needs;
        for (int i = 0; i < n && wanted > 0; ++i) {
            const int more = qMax(0, designed.value(shown[i]) - need[i]);
            width[i] += wanted <= extra ? more : int(qint64(more) * extra / wanted);
        }
        restToLast();
    } else if (titles < available) {
        // The widest contents give way first: every column is held to at most the same
        // cut, the largest one that lets them all fit, so short columns stay whole.
        auto fitted = [&](int cut) {
            qint64 sum = 0;
            for (int i = 0; i < n; ++i)
                sum += qMin(need[i], qMax(title[i], cut));
            return sum;
        };
        int low = 0, high = *std::max_element(need.cbegin(), need.cend());
        while (low < high) {
            const int mid = (low + high + 1) / 2;
            if (fitted(mid) <= available)
                low = mid;
            else
                high = mid - 1;
        }
        for (int i = 0; i < n; ++i)
            width[i] = qMin(need[i], qMax(title[i], low));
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
    GridFitter(QTableView *grid, const QHash<int, int> &designed)
        : QObject(grid), m_grid(grid), m_viewport(grid->viewport()), m_designed(designed)
    {
        m_viewport->installEventFilter(this);
        grid->horizontalHeader()->setStretchLastSection(false);
        watch();
        fit();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only events a living grid gets: while the grid is destroyed its viewport still
        // sends some, and the grid is no longer a view then.
        const QEvent::Type type = event->type();
        if (watched != m_viewport || (type != QEvent::Resize && type != QEvent::Show && type != QEvent::Paint))
            return false;
        if (type == QEvent::Resize)
            fit();
        if (m_grid->model() != m_model) {
            watch();
            later();
        }
        return false;
    }

public:
    void fit() { FitGridColumns(m_grid, m_designed); }
    void setDesign(const QHash<int, int> &designed) { m_designed = designed; }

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
    QWidget *m_viewport;
    QPointer<QAbstractItemModel> m_model;
    QHash<int, int> m_designed;
    bool m_pending = false;
};

} // namespace

void KeepGridColumnsFitted(QTableView *grid, const QHash<int, int> &designed)
{
    for (QObject *child : grid->children())
        if (auto *fitter = dynamic_cast<GridFitter *>(child)) {
            fitter->setDesign(designed);
            fitter->fit();
            return;
        }
    new GridFitter(grid, designed);
}
