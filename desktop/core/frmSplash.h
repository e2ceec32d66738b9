#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;

namespace brevoro {

// The splash window: loads the shared lists with a caption per table, clears the HotSync refresh flag,
// adds the HotSync users as charging physicians, and opens the main window.
class frmSplash : public QWidget {
    Q_OBJECT
public:
    frmSplash();

    void ShowForm();
    QString loadingText() const;
    // Captions shown, in order (read by tests).
    const QStringList& captionsShown() const { return m_captions; }

    // Where the HotSync user names come from; tests replace it.
    static std::function<QStringList()>& userNameSource();

private:
    void setCaption(const QString& text);
    void CheckUsernames();

    QLabel* m_image;
    QLabel* m_lblLoading;
    QStringList m_captions;
};

} // namespace brevoro
