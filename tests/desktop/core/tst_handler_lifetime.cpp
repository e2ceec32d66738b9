// A window's handlers stop as soon as the window goes: the box holding the focus loses it while the
// window is destroyed, and nothing of the window may run then, nor a message show on it.
#include "desktop/core/DateEdit.h"
#include "desktop/core/FormSlot.h"
#include "desktop/core/HandlerConnector.h"
#include "desktop/core/PromptService.h"
#include "support/UserInput.h"

#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace brevoro;

namespace {
// What the handlers of the windows below did.
QStringList& handled() {
    static QStringList list;
    return list;
}

// A window built as the program's windows are: a date box whose leaving checks a rule that the box's
// text breaks, telling the user so on the window.
class DateWindow : public QDialog {
public:
    DateWindow() {
        setObjectName(QStringLiteral("frmDateWindow"));
        m_box = new DateEdit(QStringLiteral("pvDate"), this);
        auto* other = new QLineEdit(this);
        other->setObjectName(QStringLiteral("txtOther"));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(m_box);
        layout->addWidget(other);
        connectHandler(m_box, &DateEdit::lostFocus, this, &DateWindow::pvDate_LostFocus,
                       QStringLiteral("pvDate_LostFocus"));
    }
    DateEdit* box() const { return m_box; }

private:
    void pvDate_LostFocus() {
        handled() << m_ruleName;
        msgBox(m_ruleName, PromptButtons::Ok, PromptIcon::Exclamation, QString(), this);
    }

    DateEdit* m_box;
    const QString m_ruleName = QStringLiteral("pvDate_LostFocus");
};
} // namespace

class HandlerLifetimeTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedPrompts::Guard> m_prompts;

    // Shows the window with the focus in its date box, a date typed.
    static void leaveTypingInTheBox(DateWindow& window) {
        testing::showForInput(window);
        window.box()->lineEdit()->setFocus();
        QTRY_VERIFY(window.box()->lineEdit()->hasFocus());
        QTest::keyClicks(window.box()->lineEdit(), QStringLiteral("05/01/2026"));
        handled().clear();
    }

private slots:
    void init() {
        m_prompts = std::make_unique<ScriptedPrompts::Guard>();
        handled().clear();
    }
    void cleanup() {
        releaseAllForms();
        m_prompts.reset();
    }

    // The way the window goes, and whether its box's leaving is handled then. Hiding it is the user
    // leaving it; the box's handler runs, which shows the setup does move the focus out of the box.
    void aWindowGoingRunsNoHandler_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("handles");
        QTest::newRow("hidden") << "hidden" << true;
        QTest::newRow("released from its slot") << "released" << false;
        QTest::newRow("deleted by its owner") << "deleted" << false;
        QTest::newRow("deleted with its parent") << "parent deleted" << false;
    }
    void aWindowGoingRunsNoHandler() {
        QFETCH(QString, how);
        QFETCH(bool, handles);
        const QStringList expected = handles ? QStringList{QStringLiteral("pvDate_LostFocus")} : QStringList{};
        if (how == QLatin1String("released")) {
            leaveTypingInTheBox(FormSlot<DateWindow>::get());
            FormSlot<DateWindow>::release();
        } else if (how == QLatin1String("parent deleted")) {
            auto* parent = new QWidget;
            auto* window = new DateWindow;
            window->setParent(parent, Qt::Window);
            leaveTypingInTheBox(*window);
            delete parent;
        } else {
            auto* window = new DateWindow;
            leaveTypingInTheBox(*window);
            if (how == QLatin1String("hidden")) {
                window->hide();
                QApplication::processEvents();
            }
            delete window;
        }
        QCOMPARE(handled(), expected);
        QCOMPARE(m_prompts->prompts().texts(), expected);
    }
};

QTEST_MAIN(HandlerLifetimeTest)
#include "tst_handler_lifetime.moc"
