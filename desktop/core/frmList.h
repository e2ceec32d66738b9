#pragma once

#include <QDialog>
#include <QPointer>

#include <functional>

class QListWidget;
class QPushButton;

namespace brevoro {

class ResultSet;

// The pick list: the texts of one column of a result set, several of which the user picks. Its
// "Edit List" button opens the list editor of the list's subject and shows the edited list at once.
class frmList : public QDialog {
    Q_OBJECT
public:
    enum ListSubject { Allergies = 1, Medications = 2 };

    frmList();

    // The list editor of a subject: shows it modally over the owner and returns True when it changed the
    // list. The program registers its editors at start-up; a subject without one offers nothing to edit.
    using ListEditor = std::function<bool(QWidget* owner)>;
    static void setListEditor(int subject, ListEditor editor);

    // True after Cancel, False after OK. Not reset by ShowForm: the caller releases the dialog after use.
    bool UserCancel = false;
    QListWidget* lstItem;

    void ShowForm(QWidget* p_frmOwner, ResultSet& p_rsListSource, int p_intColumn,
                  const QString& p_strCaption, int p_ListSubject);
    // ShowForm's steps before the modal show: caption, subject, and the list filled from the source.
    void load(ResultSet& p_rsListSource, int p_intColumn, const QString& p_strCaption, int p_ListSubject);

    // The texts of the selected items, in list order.
    QStringList selectedTexts() const;

protected:
    void reject() override;                       // Esc acts as Cancel
    void closeEvent(QCloseEvent* event) override; // the title bar's close discards the list

private:
    void fillList();
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdAddItem_Click();

    QPushButton* m_cmdOK;
    QPushButton* m_cmdCancel;
    QPushButton* m_cmdAddItem;
    int m_listSubject = 0;
    int m_listColumn = 0;
    QPointer<ResultSet> m_listSource;
};

} // namespace brevoro
