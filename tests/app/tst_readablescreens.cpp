// Screens opened at their default size, as a user first sees them: no column title or
// cell of the first screenful is cut short while its grid has room to show it, no
// caption is clipped, and the boxes of the first-run screen hold a real host name.
#include "DocumentFixture.h"
#include "MainWindowFixture.h"
#include "TestDatabase.h"
#include "TestSupport.h"
#include "common/ui/MessageBox.h"
#include "core/Session.h"
#include "core/ui/ConnectionSetupDialog.h"
#include "core/ui/DatabaseList.h"
#include "core/ui/SettingsDialog.h"
#include "db/DbHelpers.h"
#include "masterdata/ui/UserList.h"
#include "output/ui/SqlConsole.h"
#include "register/DocumentEdit.h"
#include "register/ui/AttachmentsPage.h"
#include "register/ui/DocumentEditor.h"
#include "register/ui/EditorHooks.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTextDocument>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

using Screen = std::shared_ptr<QWidget>;
using ScreenFactory = std::function<Screen()>;

bool shownIn(const QWidget *w, const QWidget *window)
{
    return w->isVisibleTo(window) && w->window() == window &&
           !w->objectName().startsWith(QLatin1String("qt_"));
}

int textWidth(const QFont &font, const QString &text)
{
    return QFontMetrics(font).horizontalAdvance(text);
}

// Titles and cells of the first screenful that do not fit their column while the grid
// could give them the room: titles while all titles fit the grid; cells while another
// column holds more than its own title and content need.
QStringList cutShortInGrid(QTableView *grid)
{
    QStringList found;
    QAbstractItemModel *model = grid->model();
    QHeaderView *header = grid->horizontalHeader();
    QStyle *style = grid->style();
    const int cellMargin = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
    const int rows = qMin(model->rowCount(), grid->viewport()->height() / qMax(1, grid->rowHeight(0)) + 1);
    // The header's own measure (font, margins, a sort mark), and bold where it highlights.
    auto titleWidth = [&](int c) {
        const QString title = model->headerData(c, Qt::Horizontal).toString();
        QFont bold = header->font();
        bold.setBold(true);
        const int boldExtra = textWidth(bold, title) - textWidth(header->font(), title);
        return header->sectionSizeHint(c) + (header->highlightSections() ? qMax(0, boldExtra) : 0);
    };
    auto cellWidth = [&](const QModelIndex &cell) {
        int w = textWidth(grid->font(), cell.data().toString()) + cellMargin;
        if (!cell.data(Qt::DecorationRole).isNull())
            w += grid->iconSize().width() + 4;
        return w;
    };

    QList<int> shown;
    int titles = 0;
    for (int c = 0; c < model->columnCount(); ++c)
        if (!grid->isColumnHidden(c)) {
            shown << c;
            titles += titleWidth(c);
        }
    QHash<int, int> needs;
    auto widths = [&]() -> QString {
        QStringList w;
        for (int c : std::as_const(shown))
            w << QStringLiteral("%1 (needs %2)").arg(grid->columnWidth(c)).arg(needs.value(c));
        return w.join(QStringLiteral(" + ")) + QStringLiteral(" of ") + QString::number(grid->viewport()->width());
    };
    bool spare = false;
    for (int c : std::as_const(shown)) {
        int need = titleWidth(c);
        for (int r = 0; r < rows; ++r)
            need = qMax(need, cellWidth(model->index(r, c)));
        needs.insert(c, need);
        spare = spare || grid->columnWidth(c) > need + 8;
        if (titleWidth(c) > grid->columnWidth(c) && titles <= grid->viewport()->width())
            found << QStringLiteral("title \"%1\" (%2 px in %3)")
                         .arg(model->headerData(c, Qt::Horizontal).toString())
                         .arg(titleWidth(c))
                         .arg(grid->columnWidth(c));
    }
    if (!spare)
        return found;
    for (int c : std::as_const(shown))
        for (int r = 0; r < rows; ++r) {
            const QModelIndex cell = model->index(r, c);
            if (cellWidth(cell) > grid->columnWidth(c))
                found << QStringLiteral("cell \"%1\" (%2 px in %3; grid %4)")
                             .arg(cell.data().toString())
                             .arg(cellWidth(cell))
                             .arg(grid->columnWidth(c))
                             .arg(widths());
        }
    return found;
}

// Captions wider than the widget that shows them.
QStringList clippedCaptions(QWidget *window)
{
    QStringList found;
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (!shownIn(label, window) || label->wordWrap() || label->text().isEmpty() ||
            Qt::mightBeRichText(label->text()) || !label->pixmap().isNull())
            continue;
        QString shown = label->text();
        shown.replace(QRegularExpression(QStringLiteral("&(.)")), QStringLiteral("\\1")); // mnemonics
        const int needed = textWidth(label->font(), shown) + 2 * label->margin();
        if (needed > label->contentsRect().width())
            found << QStringLiteral("label \"%1\" (%2 px in %3)")
                         .arg(label->text())
                         .arg(needed)
                         .arg(label->contentsRect().width());
    }
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (!shownIn(button, window) || button->text().isEmpty() ||
            !(qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button)))
            continue;
        if (button->sizeHint().width() > button->width())
            found << QStringLiteral("box \"%1\" (%2 px in %3)")
                         .arg(button->text())
                         .arg(button->sizeHint().width())
                         .arg(button->width());
    }
    return found;
}

// UTF-8 read as Latin-1 ("KitÅ‘l" for "Kitől").
QStringList garbledCaptions(QWidget *window)
{
    QStringList found;
    for (QLabel *label : window->findChildren<QLabel *>())
        if (shownIn(label, window) && (label->text().contains(QChar(0xC3)) || label->text().contains(QChar(0xC5))))
            found << QStringLiteral("garbled label \"%1\"").arg(label->text());
    return found;
}

QStringList unreadable(QWidget *window)
{
    QStringList found = clippedCaptions(window) + garbledCaptions(window);
    for (QTableView *grid : window->findChildren<QTableView *>())
        if (shownIn(grid, window))
            for (const QString &s : cutShortInGrid(grid))
                found << grid->objectName() + QStringLiteral(": ") + s;
    return found;
}

} // namespace

Q_DECLARE_METATYPE(ScreenFactory)

class TestReadableScreens : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TempDataFolder> m_data;

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDatabase>();
        DocumentFixture::load();
        // Names as long as an office's, where the screens used to cut them.
        ExecSql(QStringLiteral(
            "INSERT INTO ugyfel (ugyfel, ugyfel_nev, belso) VALUES "
            "(20, 'Hódmezővásárhely Katasztrófavédelmi Kirendeltség', 'I'), (21, 'Horváth Zsuzsanna', 'I')"));
        ExecSql(QStringLiteral("INSERT INTO masolat (iktato, ugyfel) VALUES (101, 20), (101, 21)"));
        ExecSql(QStringLiteral(
            "INSERT INTO iktato_file (iktato, filenev, origfilenev, felhkod, rogzitve) VALUES "
            "(101, '00000101_3.pdf', 'Bérleti szerződés 2024 - aláírt példány, mellékletekkel.pdf', 1, "
            "'2024-03-04 12:00:00')"));
        ExecSql(QStringLiteral("INSERT INTO csoport (csoport, csoport_nev, torolve) VALUES "
                               "(3, 'Pénzügyi Osztály', 'N'), (4, 'Jegyzői Iroda', 'N')"));
        ExecSql(QStringLiteral(
            "INSERT INTO felhasznalo (felhkod, felhasznalo, felhasznalo_nev, rendszergazda, torzsszerkeszt, "
            "csaksajat, canins, canedit, candel, jelszomd5, torolve) VALUES "
            "(2, 'horvath.zsuzsanna', 'Horváth Zsuzsanna', 'N', 'I', 'N', 'I', 'I', 'N', MD5('x'), 'N')"));
        ExecSql(
            QStringLiteral("INSERT INTO felhkod_csoport (felhkod, csoport) VALUES (2, 1), (2, 3), (2, 4)"));
        for (int i = 0; i < 12; ++i)
            ExecSql(QStringLiteral("INSERT INTO iktato (az1, az2, targy, dat_erk, irany, csoport, torolve) "
                                   "VALUES (9, %1, 'Meghívó a képviselő-testület rendkívüli ülésére', "
                                   "'2024-05-02', 0, 1, 'N')")
                        .arg(i + 1));
        MessageBox::setRecording(true);
        // The program's wiring gives the editor its attachments page.
        editorHooks().attachmentsPage = [](QWidget *parent, qint64 document, std::function<int()> group,
                                           bool readOnly) -> QWidget * {
            return new AttachmentsPage(parent, document, std::move(group), readOnly);
        };
    }
    void init()
    {
        resetProcessState();
        m_data = prepareStartup(*m_db, QStringLiteral("Hódmezővásárhelyi Polgármesteri Hivatal iktatója"));
        session().user.code = 1;
        session().settings.megjelenoAdatok = QString(17, QLatin1Char('I'));
    }
    void cleanup() { m_data.reset(); }
    void cleanupTestCase() { m_db.reset(); }

    void nothingIsCutShort_data()
    {
        QTest::addColumn<ScreenFactory>("open");
        QTest::newRow("frm_SQL after a query") << ScreenFactory([] {
            auto *console = new SqlConsole(nullptr);
            console->editor()->setPlainText(QStringLiteral("SELECT iktato, targy, dat_erk FROM iktato"));
            console->runEditor();
            return Screen(console);
        });
        QTest::newRow("frm_Felhasznalo") << ScreenFactory([] {
            auto *list = new UserList(nullptr, false);
            list->openAt(2);
            return Screen(list);
        });
        QTest::newRow("frm_Adatbazisok")
            << ScreenFactory([] { return Screen(new DatabaseListDialog(nullptr)); });
        QTest::newRow("frm_Szerkeszt")
            << ScreenFactory([] { return Screen(new DocumentEditor(nullptr, DocumentEdit::open(101))); });
        QTest::newRow("frm_Beallit") << ScreenFactory([] { return Screen(new SettingsDialog); });
        QTest::newRow("frm_Init") << ScreenFactory([] { return Screen(new ConnectionSetupDialog); });
    }
    void nothingIsCutShort()
    {
        QFETCH(ScreenFactory, open);
        const Screen screen = open();
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
        QCoreApplication::processEvents(); // a grid refits once its rows are in

        QStringList found = unreadable(screen.get());
        for (QTabWidget *tabs : screen->findChildren<QTabWidget *>()) {
            for (int i = 0; i < tabs->count(); ++i) {
                tabs->setCurrentIndex(i);
                QCoreApplication::processEvents();
                for (const QString &s : unreadable(screen.get()))
                    if (!found.contains(s))
                        found << tabs->tabText(i) + QStringLiteral(": ") + s;
            }
        }
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral("\n"))));
    }

    // Fields the settings hide leave no empty bands: the shown ones follow each other.
    void editorPacksTheShownFields()
    {
        session().settings.megjelenoAdatok = QString(17, QLatin1Char(' '));
        DocumentEditor editor(nullptr, DocumentEdit::open(101));
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QWidget *page = editor.findChild<QTabWidget *>()->widget(0);
        QList<QWidget *> fields;
        for (QWidget *w : page->findChildren<QWidget *>()) {
            const bool field = qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) ||
                               qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QRadioButton *>(w);
            const bool inner = qobject_cast<QComboBox *>(w->parentWidget()) ||
                               qobject_cast<QAbstractSpinBox *>(w->parentWidget());
            if (field && !inner && w->isVisibleTo(page))
                fields << w;
        }
        QVERIFY(fields.size() >= 4);
        std::sort(fields.begin(), fields.end(), [](QWidget *a, QWidget *b) { return a->y() < b->y(); });
        for (int i = 1; i < fields.size(); ++i) {
            const int gap = fields[i]->y() - (fields[i - 1]->y() + fields[i - 1]->height());
            QVERIFY2(gap < 16, qPrintable(QStringLiteral("%1 px between %2 and %3")
                                              .arg(gap)
                                              .arg(fields[i - 1]->objectName(), fields[i]->objectName())));
        }
    }

    // The first-run screen's boxes hold a real host name without scrolling it.
    void setupBoxesHoldAHostName()
    {
        ConnectionSetupDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QString host = QStringLiteral("iktato-db01.hodmezovasarhely.hu");
        for (QLineEdit *box : dialog.findChildren<QLineEdit *>()) {
            if (!box->isVisible() || box->objectName() == QLatin1String("edPort"))
                continue;
            QVERIFY2(box->width() > textWidth(box->font(), host) + 12, qPrintable(box->objectName()));
        }
    }
};

QTEST_MAIN(TestReadableScreens)
#include "tst_readablescreens.moc"
