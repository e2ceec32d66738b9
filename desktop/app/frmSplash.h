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
    // Captions of the last start-up, in order; kept outside the window, which the main window unloads.
    static QStringList& captionsShown();

    // Where the HotSync user names come from; tests replace it.
    static std::function<QStringList()>& userNameSource();

private:
    void setCaption(const QString& text);
    void CheckUsernames();

    QLabel* m_image;
    QLabel* m_lblLoading;
};

} // namespace brevoro
