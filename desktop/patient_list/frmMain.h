#pragma once

#include <QMainWindow>

class QTableView;

namespace brevoro {

// The main window. This first version lists the patients; the full window replaces it.
class frmMain : public QMainWindow {
    Q_OBJECT
public:
    frmMain();
    void ShowForm(int p_intRole);

private:
    QTableView* m_grid;
};

} // namespace brevoro
