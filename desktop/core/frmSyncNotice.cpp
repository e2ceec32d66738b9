#include "desktop/core/frmSyncNotice.h"

#include "desktop/core/HandlerConnector.h"
#include "desktop/core/SyncRefresh.h"
#include "desktop/core/UnhandledError.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QTimer>

namespace brevoro {

std::function<void()>& frmSyncNotice::refreshAction() {
    static std::function<void()> action = refreshOpenWindows;
    return action;
}

frmSyncNotice::frmSyncNotice()
    : m_label1(
          new QLabel(QStringLiteral("A Synchronization has occurred.  Your data is being refreshed."), this)),
      m_image1(new QLabel(this)), m_timer1(new QTimer(this)) {
    setObjectName(QStringLiteral("frmSyncNotice"));
    setWindowTitle(QStringLiteral("Synchronization Event"));
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setWordWrap(true);
    m_image1->setObjectName(QStringLiteral("Image1"));
    m_image1->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(32, 32));
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_image1);
    layout->addWidget(m_label1, 1);

    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setInterval(1);
    connectHandler(m_timer1, &QTimer::timeout, this, &frmSyncNotice::Timer1_Timer,
                   QStringLiteral("Timer1_Timer"));
    m_timer1->start(); // enabled from load: its tick follows once the notice is on screen
}

void frmSyncNotice::ShowForm(QWidget* p_frmOwner) {
    m_wait.emplace();
    showModal(*this, p_frmOwner);
    m_wait.reset(); // also when the notice was closed before its refresh ended
}

void frmSyncNotice::Timer1_Timer() {
    m_timer1->stop();
    // A failed refresh is reported; the notice still hides, or its modal show would never end.
    runEventHandler(this, [] { refreshAction()(); });
    m_wait.reset();
    hide();
}

} // namespace brevoro
