/*
 * Shows advice without blocking the main window and closes on loss of activation, not on a button.
 * ShowForm reads the suppress flag, ties the window to its owner and activates it. When another
 * window becomes active, changeEvent calls Form_Deactivate, which stores the check box, hides the
 * notice and queues the release of its FormSlot. m_closing keeps that sequence from running twice.
 */
#include "desktop/core/frmSynchVisitNotice.h"

#include "desktop/core/CommandNames.h"
#include "desktop/core/FormSlot.h"
#include "desktop/core/PrefsRow.h"
#include "desktop/core/ResultSet.h"
#include "desktop/core/UnhandledError.h"
#include "desktop/core/deBrevoroPC.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QWindow>

namespace brevoro {

frmSynchVisitNotice::frmSynchVisitNotice()
    : m_label1(
          new QLabel(QStringLiteral("It is recommended that a visit be synchronized with a patient."), this)),
      m_label2(
          new QLabel(QStringLiteral("Highlight the corresponding visit and click the checkbox or click the "
                                    "\"Synch\" button."),
                     this)),
      m_image1(new QLabel(this)),
      m_chkSuppress(new QCheckBox(QStringLiteral("Suppress this message in the future."), this)),
      m_cmdOK(new QPushButton(QStringLiteral("OK"), this)) {
    setObjectName(QStringLiteral("frmSynchVisitNotice"));
    setWindowTitle(QStringLiteral("Synchronize Visit"));
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label2->setObjectName(QStringLiteral("Label2"));
    m_label1->setWordWrap(true);
    m_label2->setWordWrap(true);
    m_image1->setObjectName(QStringLiteral("Image1"));
    m_image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    m_chkSuppress->setObjectName(QStringLiteral("chkSuppress"));
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setDefault(true); // no action of its own: the advice stays until another window is activated

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_image1, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(m_label1, 0, 1);
    layout->addWidget(m_label2, 1, 1);
    layout->addWidget(m_chkSuppress, 2, 1);
    layout->addWidget(m_cmdOK, 3, 1, Qt::AlignRight);
}

void frmSynchVisitNotice::ShowForm(QWidget* p_frmOwner) {
    WaitCursor wait;
    // Read before anything is shown, so an exception here leaves no half-prepared notice on
    // screen.
    const ResultSet& prefs = prefsrow::requery();
    m_chkSuppress->setChecked(prefsrow::flag(prefs, prefsrow::Flag::SynchSuppress));
    wait.off();

    if (p_frmOwner) {
        // Asking for the id makes Qt create the native window. Without it windowHandle() could
        // still be null before the first show, and the transient parent would not be set.
        winId();
        // Ties the notice to the owner's top-level window for the window system alone. It gives
        // the owner no ownership, so the notice's lifetime stays with its slot.
        if (windowHandle() && p_frmOwner->window()->windowHandle())
            windowHandle()->setTransientParent(p_frmOwner->window()->windowHandle());
    }
    show();
    raise();
    activateWindow();
}

void frmSynchVisitNotice::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // ActivationChange arrives on gaining as well as losing activation, and isActiveWindow tells
    // the two apart. Hiding the notice can raise the event again, which isVisible and m_closing
    // stop.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible() && !m_closing)
        runEventHandler(this, [this] { Form_Deactivate(); });
}

// QDialog would turn a plain Esc into reject and hide the notice without storing the check box.
void frmSynchVisitNotice::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmSynchVisitNotice::Form_Deactivate() {
    // Nothing here sets the flag back, so one instance serves one showing.
    m_closing = true;
    // The slot is released once this event is done with the window, and only if it still holds it.
    QPointer<frmSynchVisitNotice> self(this);
    auto closeNotice = [this, self] {
        hide();
        // The zero timer waits for the event loop, because releasing at once could destroy the
        // window inside its own event handler. self turns null if the notice has gone by then, and
        // the comparison with peek spares a newer notice in the slot.
        QTimer::singleShot(0, [self] {
            if (self && FormSlot<frmSynchVisitNotice>::peek() == self.data())
                FormSlot<frmSynchVisitNotice>::release();
        });
    };
    try {
        // With no open preferences row there is nothing to write to, and the notice closes without
        // storing the choice.
        if (deBrevoroPC::instance().rs(cmd::Prefs).isOpen())
            prefsrow::writeFlag(prefsrow::Flag::SynchSuppress, m_chkSuppress->isChecked());
    } catch (...) {
        closeNotice(); // closes whether or not the choice could be stored
        // Passes the failure on to runEventHandler in changeEvent, after the notice has been
        // hidden.
        throw;
    }
    closeNotice();
}

} // namespace brevoro
