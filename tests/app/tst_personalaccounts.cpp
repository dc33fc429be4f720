#include "MainWindowFixture.h"
// The program on a register with personal accounts: each person logs in with a server
// account of their own and does the day's work under it.
#include "DocumentFixture.h"
#include "ModalDialogs.h"
#include "TestDatabase.h"
#include "TestSupport.h"
#include "app/ActionCatalogue.h"
#include "app/MainWindow.h"
#include "common/ui/FileDialog.h"
#include "common/ui/MessageBox.h"
#include "core/Accounts.h"
#include "core/AppFolders.h"
#include "core/ConnectionProfile.h"
#include "core/IniFile.h"
#include "core/Login.h"
#include "core/Session.h"
#include "core/ui/LoginDialog.h"
#include "db/DbHelpers.h"
#include "register/ui/DocumentEditor.h"
#include "register/ui/DocumentListModel.h"
#include "register/ui/DocumentListView.h"
#include "register/ui/FilterController.h"
#include "register/ui/LendDialog.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using Accounts::Role;
using namespace ModalDriver;

Q_DECLARE_METATYPE(Accounts::Role)

class TestPersonalAccounts : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TempDataFolder> m_data;
    QTemporaryDir m_files;
    QString m_tag;
    const QString m_password = QStringLiteral("Saját-jelszó1");

    QString account(Role role) const { return m_tag + Accounts::roleWord(role).left(3); }

    // Start-up with the login screen answered as the account.
    Window logIn(Role role)
    {
        ModalSequence driver;
        driver.then(LoginDialog::ObjectName, [&](QWidget *w) {
            w->findChild<QLineEdit *>(QStringLiteral("edtFelhasznalo"))->setText(account(role));
            w->findChild<QLineEdit *>(QStringLiteral("edtJelszo"))->setText(m_password);
            w->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
        });
        Window w = openMainWindow(&m_db->connection());
        if (w) {
            w->activateWindow();
            if (!QTest::qWaitForWindowActive(w.get()))
                return Window(nullptr, WindowCloser{&m_db->connection()});
        }
        return w;
    }
    static QAction *action(MainWindow &w, const char *name)
    {
        return w.actionCatalogue().action(QLatin1String(name));
    }
    static QString column(qint64 document, const char *name)
    {
        return SelectText(QStringLiteral("SELECT IFNULL(%1, 'NULL') FROM iktato WHERE iktato = %2")
                              .arg(QLatin1String(name))
                              .arg(document),
                          QString());
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDatabase>();
        m_tag = QStringLiteral("g%1").arg(QRandomGenerator::system()->bounded(100000, 999999));
        DocumentFixture::load();
        ExecSql(
            QStringLiteral("INSERT IGNORE INTO statusz (statusz, statusz_nev) VALUES (1, 'Folyamatban')"));
        Accounts::installRoles(m_db->connection(), m_db->name());
        for (Role r : {Role::Reader, Role::Worker, Role::Administrator}) {
            Accounts::addUser(m_db->connection(), account(r), QString(), QStringLiteral("kezdo"), r);
            changeAccountPassword(m_db->params(), account(r), QStringLiteral("kezdo"), m_password);
        }
        MessageBox::setRecording(true);
    }
    void init()
    {
        ModalDriver::resetScreenState();
        m_data = std::make_unique<TempDataFolder>();
        AppFolders::refresh();
        session() = Session();
        MessageBox::clearShown();
        Connection::setCurrent(&m_db->connection());
        // The profile names the register only; the login screen names the account.
        const ConnectionParams p = m_db->params();
        IniFile ini(m_data->file(QStringLiteral("Korvena.ini")));
        storeNewProfile(ini, profileLine(p.database, p.host, QString::number(p.port), QString(), QString(),
                                         QStringLiteral("Saját fiókok")));
        ExecSql(QStringLiteral("UPDATE beallit SET vanbelep = 'N', irasvedett = 'N', hatidfigyel = -1"));
    }
    void cleanup()
    {
        documentPickers() = DocumentPickers::standard();
        Connection::setCurrent(&m_db->connection());
        m_data.reset();
    }
    void cleanupTestCase()
    {
        Connection::setCurrent(&m_db->connection());
        for (Role r : {Role::Reader, Role::Worker, Role::Administrator})
            Accounts::dropAccount(m_db->connection(), account(r));
        Accounts::dropRoles(m_db->connection(), m_db->name());
        m_db.reset();
    }

    void registersEditsAttachesLendsAndMarks_data()
    {
        QTest::addColumn<Role>("role");
        QTest::newRow("munkatars") << Role::Worker;
        QTest::newRow("rendszergazda") << Role::Administrator;
    }

    void registersEditsAttachesLendsAndMarks()
    {
        QFETCH(Role, role);
        auto w = logIn(role);
        QVERIFY(w);
        QVERIFY(session().personalAccount);
        QCOMPARE(session().user.login, account(role));
        QCOMPARE(w->connection()
                     .selectValue(QStringLiteral("SELECT SUBSTRING_INDEX(CURRENT_USER(), '@', 1)"))
                     .toString(),
                 account(role));
        const int before = SelectInt(QStringLiteral("SELECT MAX(iktato) FROM iktato"), 0);
        // The preliminary questions answered: from client 1 to client 2, in group 1.
        DocumentPickers &p = documentPickers();
        p.group = [](QWidget *) { return 1; };
        p.client = [](QWidget *, int, ClientKind, const QString &title) {
            return DocumentChoice{title == QStringLiteral("Kitől") ? 1 : 2, QString()};
        };
        p.mainNumber = [](QWidget *, int) { return DocumentChoice{1, QString()}; };
        p.masterData = [](QWidget *, int, MasterTable::Caller) {
            return DocumentChoice{1, QStringLiteral("egy")};
        };

        // Register: the first editor is saved with a subject, the next one left.
        int opened = 0;
        QTimer poll;
        poll.setInterval(5);
        connect(&poll, &QTimer::timeout, this, [&opened] {
            auto *editor = qobject_cast<DocumentEditor *>(QApplication::activeModalWidget());
            if (!editor || editor->property("seen").toBool() || !editor->trackingOn())
                return;
            editor->setProperty("seen", true);
            ++opened;
            if (opened == 2) {
                QTest::keyClick(editor, Qt::Key_Escape);
                return;
            }
            auto *subject = editor->findChild<QComboBox *>(QStringLiteral("targy"));
            subject->setFocus();
            subject->lineEdit()->selectAll();
            typeText(subject->lineEdit(),
                     opened == 1 ? QStringLiteral("Saját fiókkal") : QStringLiteral("Javítva"));
            editor->findChild<QLineEdit *>(QStringLiteral("hivszam"))->setFocus();
            QTest::keyClick(subject, Qt::Key_Return, Qt::ControlModifier);
        });
        w->documentList().filter().year = 0;
        w->documentList().rebuild(w->documentList().filter().direction);
        poll.start();
        action(*w, "aUj")->trigger();
        QCOMPARE(opened, 2);
        const qint64 key = before + 1;
        QCOMPARE(column(key, "targy"), QStringLiteral("Saját fiókkal"));

        // Edit it.
        QTRY_VERIFY(!w->listModel()->isRereading());
        QVERIFY(w->documentList().moveToDocument(key));
        action(*w, "aSzerkeszt")->trigger();
        poll.stop();
        QCOMPARE(opened, 3);
        QCOMPARE(column(key, "targy"), QStringLiteral("Javítva"));

        // Attach a file, lend the paper, mark it for printing and set a status.
        const QString path = m_files.filePath(QStringLiteral("level.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("levél") == 6);
        file.close();
        QVERIFY(w->documentList().moveToDocument(key));
        FileDialog::setNextFileName(path);
        action(*w, "aCsatol")->trigger();
        QTRY_COMPARE(
            SelectInt(QStringLiteral("SELECT COUNT(*) FROM iktato_file WHERE iktato = %1").arg(key), -1), 1);

        QVERIFY(w->documentList().moveToDocument(key));
        onModal(LendDialog::ObjectName, [](QDialog *d) {
            auto *lend = static_cast<LendDialog *>(d);
            typeText(lend->nameBox()->lineEdit(), QStringLiteral("Kiss Péter"));
            lend->okButton()->click();
        });
        action(*w, "aKiad")->trigger();
        QCOMPARE(column(key, "kolcsonadva"), QStringLiteral("I"));

        QVERIFY(w->documentList().moveToDocument(key));
        const QString mark = column(key, "nyomtatni");
        action(*w, "aNyomniJelol")->trigger();
        QVERIFY(column(key, "nyomtatni") != mark);
        QVERIFY(w->documentList().moveToDocument(key));
        action(*w, "aStatusz1")->trigger();
        QCOMPARE(column(key, "statusz"), QStringLiteral("1"));

        QVERIFY(MessageBox::shown().isEmpty());
        // Every change the server recorded names the person's own account.
        const Dataset trail = m_db->connection().query(
            QStringLiteral("SELECT DISTINCT SUBSTRING_INDEX(fiok, '@', 1) FROM iktato_nyom WHERE iktato = %1")
                .arg(key));
        QCOMPARE(trail.rowCount(), 1);
        QCOMPARE(trail.text(0, 0), account(role));
        w->close();
    }

    void readerListsAndSearchesOnly()
    {
        auto w = logIn(Role::Reader);
        QVERIFY(w);
        w->documentList().filter().year = 0;
        w->documentList().rebuild(w->documentList().filter().direction);
        QTRY_VERIFY(listedKeys(*w).size() > 1);
        typeText(w->searchBox(), QStringLiteral("pécsi"));
        QTRY_COMPARE(listedKeys(*w), QList<qint64>{101});
        action(*w, "aUj")->trigger();
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().text, QStringLiteral("Nincs jogosultság a művelethez."));
        w->close();
    }
};

QTEST_MAIN(TestPersonalAccounts)
#include "tst_personalaccounts.moc"
