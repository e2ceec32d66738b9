/*
 * Edits the user name, password and default state kept as named preference rows. The first show
 * runs Form_Load, which fills the state list and then the stored user name and state. OK checks
 * the input and hands each value to storePreference, which picks an update or an insert. Reads go
 * through runFresh, while the password travels one way: it is protected before it is stored and is
 * not put back on screen.
 */
#include "desktop/core/frmPreferences.h"

#include "common/ColumnNames.h"
#include "desktop/core/CommandNames.h"
#include "desktop/core/EscapeKey.h"
#include "desktop/core/HandlerConnector.h"
#include "desktop/core/PasswordProtection.h"
#include "desktop/core/PromptService.h"
#include "desktop/core/ResultSet.h"
#include "desktop/core/UnhandledError.h"
#include "desktop/core/deBrevoroPC.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace brevoro {

namespace {
// These names are the keys of the stored rows. Changing one would leave values already saved under
// the old name unread.
const QString kUserName = QStringLiteral("PK_User_Name");
const QString kPassword = QStringLiteral("PK_Password");
const QString kDefaultState = QStringLiteral("PK_Default_State");

// Closes the command's result set if an earlier use left it open, so the command runs anew and
// does not serve old rows. The result is a reference to a set held outside this function, so
// callers copy the values they want to keep.
ResultSet& runFresh(const QString& command, const QVariantList& params = {}) {
    deBrevoroPC& de = deBrevoroPC::instance();
    if (de.rs(command).isOpen())
        de.rs(command).close();
    return de.run(command, params);
}

// The stored value of a preference, or nothing when the row does not exist.
std::optional<QString> storedPreference(const QString& name) {
    ResultSet& rs = runFresh(cmd::GetPreference, {name});
    // A missing row and an empty value are different results. A row whose value is NULL comes back
    // as an empty string, and storePreference then updates that row and inserts no second one.
    if (rs.recordCount() == 0)
        return std::nullopt;
    return rs.value(0, col::Preference_Value_NV).toString();
}

// The existence of the row decides the statement. The parameter orders differ: the update takes
// value then name, the insert takes name then value.
void storePreference(const QString& name, const QString& value) {
    deBrevoroPC& de = deBrevoroPC::instance();
    if (storedPreference(name))
        de.execute(cmd::UpdatePreferenceValue, {value, name});
    else
        de.execute(cmd::InsertPreference, {name, value});
}

template <typename Widget> Widget* named(QWidget* parent, const char* name) {
    auto* w = new Widget(parent); // owned by the parent
    w->setObjectName(QLatin1String(name));
    return w;
}
} // namespace

// Reads no stored data. That waits for the first showEvent, so the window can be built before it
// is needed.
frmPreferences::frmPreferences()
    : m_tabMain(named<QTabWidget>(this, "tabMain")), m_txtUserName(named<QLineEdit>(this, "txtUserName")),
      m_txtPassword1(named<QLineEdit>(this, "txtPassword1")), m_cmbState(named<QComboBox>(this, "cmbState")),
      m_cmdPKTest(named<QPushButton>(this, "cmdPKTest")), m_cmdOK(named<QPushButton>(this, "cmdOK")),
      m_cmdCancel(named<QPushButton>(this, "cmdCancel")) {
    setObjectName(QStringLiteral("frmPreferences"));
    setWindowTitle(QStringLiteral("Preferences"));
    // Esc does nothing: no cancel button is set.
    ignoreEscape(*this);
    m_txtPassword1->setEchoMode(QLineEdit::Password);
    // Must come before the lineEdit() call below, which returns null for a combo that is not
    // editable. It also lets the user type a state that is not in the list.
    m_cmbState->setEditable(true);
    m_cmdPKTest->setText(QStringLiteral("Test Login")); // no action of its own
    m_cmdOK->setText(QStringLiteral("&OK"));
    m_cmdCancel->setText(QStringLiteral("C&ancel"));
    m_cmdOK->setDefault(true);
    m_cmdOK->setAutoDefault(true);
    m_cmdCancel->setAutoDefault(false);
    m_cmdPKTest->setAutoDefault(false);

    auto* pemmick = new QWidget(m_tabMain);
    auto* form = new QFormLayout(pemmick);
    form->addRow(QStringLiteral("Username:"), m_txtUserName);
    form->addRow(QStringLiteral("Password:"), m_txtPassword1);
    form->addRow(QStringLiteral("Default State:"), m_cmbState);
    // The caption names the combo; its typing part is spoken on its own and needs the name too.
    m_cmbState->lineEdit()->setAccessibleName(QStringLiteral("Default State"));
    form->addRow(QString(), m_cmdPKTest);
    m_tabMain->addTab(pemmick, QStringLiteral("Pemmick"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_tabMain, 0, 0, 1, 3);
    layout->setColumnStretch(0, 1);
    layout->addWidget(m_cmdOK, 1, 1);
    layout->addWidget(m_cmdCancel, 1, 2);

    connectHandler(m_cmdOK, &QPushButton::clicked, this, &frmPreferences::cmdOK_Click,
                   QStringLiteral("cmdOK_Click"));
    connectHandler(m_cmdCancel, &QPushButton::clicked, this, &frmPreferences::cmdCancel_Click,
                   QStringLiteral("cmdCancel_Click"));
}

void frmPreferences::Form_Load() {
    ResultSet& states = runFresh(cmd::GetStates);
    m_cmbState->clear();
    // Adding the first item to an empty combo makes it the current one, which is why the index is
    // reset after the loop and not before it.
    for (int row = 0; row < states.recordCount(); ++row)
        m_cmbState->addItem(states.value(row, col::State_Long_NV).toString());
    m_cmbState->setCurrentIndex(-1); // no state until one is stored or chosen
    if (const auto user = storedPreference(kUserName))
        m_txtUserName->setText(*user);
    m_txtPassword1->clear(); // the stored password is never shown back
    // The combo is editable, so a stored state that the list does not contain is still shown as
    // text.
    if (const auto state = storedPreference(kDefaultState))
        m_cmbState->setCurrentText(*state);
}

// Both checks come before the first write, so a refused form changes nothing. The password box
// starts empty, so the password must be typed again even to change just the state.
void frmPreferences::cmdOK_Click() {
    const QString user = m_txtUserName->text().trimmed();
    if (user.isEmpty()) {
        msgBox(QStringLiteral("Fill out username field to apply changes."), PromptButtons::Ok,
               PromptIcon::None, QString(), this);
        return;
    }
    // Spaces at either end are not part of the password: " abc " is protected and stored as "abc".
    const QString password = m_txtPassword1->text().trimmed();
    if (password.isEmpty()) {
        msgBox(QStringLiteral("Passwords do not match.  Type in passwords again to apply changes."),
               PromptButtons::Ok, PromptIcon::None, QString(), this);
        m_txtPassword1->clear();
        return;
    }
    storePreference(kUserName, user);
    storePreference(kPassword, protectPassword(password));
    const QString state = m_cmbState->currentText().trimmed();
    // An empty state leaves the stored one alone, so clearing the combo does not remove it.
    if (!state.isEmpty())
        storePreference(kDefaultState, state);
    hide();
}

void frmPreferences::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The flag is set before the load, so a failed load is not repeated at the next show. A later
    // show of the same window keeps the contents of its boxes.
    if (!m_loaded) {
        m_loaded = true;
        runEventHandler(this, [this] { Form_Load(); });
    }
}

void frmPreferences::cmdCancel_Click() {
    hide();
}

// Replaces QDialog's reject, so closing from the title bar hides the window just as the button
// does and stores nothing.
void frmPreferences::reject() {
    cmdCancel_Click();
}

} // namespace brevoro
