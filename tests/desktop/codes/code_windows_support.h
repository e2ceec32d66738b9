#pragma once
// The five code windows as a table for window tests: how to open each, what it keeps where, and the few
// lookups a test needs to read the grid the way a user reads it (by its column captions).

#include "desktop/codes/frmCPTCodes.h"
#include "desktop/codes/frmCPTFavorites.h"
#include "desktop/codes/frmEMICDCodes.h"
#include "desktop/codes/frmICD9Codes.h"
#include "desktop/codes/frmModifiers.h"
#include "desktop/core/FormSlot.h"
#include "desktop/core/PromptService.h"
#include "desktop/core/deBrevoroPC.h"
#include "support/FixtureDb.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QMetaType>
#include <QStandardPaths>
#include <QTableView>

#include <functional>
#include <memory>

namespace brevoro::testing {

// Five codes of 2005 per code table (ids 2 to 6) and one of 2004 (id 7); charges use the codes 3 and 5
// of each table, the ICD-9 code 3 only in a charge's third slot.
inline const QString kCodeTableRows = QStringLiteral(
    "INSERT INTO lkCPT_T (CPT_ID, CPT_Number_NV, CPT_Desc_NV, CPT_Year_IN) VALUES "
    "(2, '10001', 'Alpha', 2005), (3, '10002', 'Beta', 2005), (4, '10003', 'Gamma', 2005), "
    "(5, '10004', 'Delta', 2005), (6, '10005', 'Epsilon', 2005), (7, '10009', 'Old year', 2004);"
    "INSERT INTO lkICD_T (ICD_ID, ICD_Number_NV, ICD_Desc_NV, ICD_Year_IN) VALUES "
    "(2, '001.1', 'Alpha', 2005), (3, '001.2', 'Beta', 2005), (4, '001.3', 'Gamma', 2005), "
    "(5, '001.4', 'Delta', 2005), (6, '001.5', 'Epsilon', 2005), (7, '009.9', 'Old year', 2004);"
    "INSERT INTO lkModifier_T (Modifier_ID, Modifier_Number_NV, Modifier_Desc_NV, Modifier_Year_IN) VALUES "
    "(2, '21', 'Alpha', 2005), (3, '22', 'Beta', 2005), (4, '23', 'Gamma', 2005), "
    "(5, '24', 'Delta', 2005), (6, '25', 'Epsilon', 2005), (7, '99', 'Old year', 2004);"
    "INSERT INTO Charge_T (Charge_ID, Visit_ID, CPT_ID, Modifier_ID, ICD1_ID, ICD3_ID) VALUES "
    "(1, 1, 3, 3, 5, 1), (2, 1, 5, 5, 1, 3);");

struct CodeWindowCase {
    QString name; // the row's name in the test tables
    std::function<CodeTableWindow&()> open;
    QString table, key, number, description, year;
    QString codeBox, descBox;
    QString codeCaption; // the code column's header
    QString descCaption;
    QString sendButton; // empty: the window sends nothing
    bool favourites = false;
    // Closing after a change records that the ICD-9 favourites changed.
    bool recordsFavouritesChange = false;
};

inline QList<CodeWindowCase> codeWindowCases() {
    return {
        {"CPT Codes", []() -> CodeTableWindow& { return FormSlot<frmCPTCodes>::get(); }, "lkCPT_T", "CPT_ID",
         "CPT_Number_NV", "CPT_Desc_NV", "CPT_Year_IN", "txtCPT_Code_NV", "txtCPT_Description_NV", "CPT Code",
         "CPT Desc", "cmdCpyToCPTFavorites", false, false},
        {"ICD9 Codes", []() -> CodeTableWindow& { return FormSlot<frmICD9Codes>::get(); }, "lkICD_T",
         "ICD_ID", "ICD_Number_NV", "ICD_Desc_NV", "ICD_Year_IN", "txtICD9_Code_NV", "txtICD9_Description_NV",
         "ICD9 Code", "ICD9 Desc", "cmdCpyToDiagnosis", false, true},
        {"Modifiers",
         []() -> CodeTableWindow& { return FormSlot<frmModifiers>::get(); },
         "lkModifier_T",
         "Modifier_ID",
         "Modifier_Number_NV",
         "Modifier_Desc_NV",
         "Modifier_Year_IN",
         "txtModifier_NV",
         "txtModifier_Description_NV",
         "Modifier Code",
         "Modifier Desc",
         {},
         false,
         false},
        {"ICD-9 Favorites",
         []() -> CodeTableWindow& { return FormSlot<frmEMICDCodes>::get(); },
         "lkPalmEM_T",
         "EM_ID",
         "EM_Number_NV",
         "EM_Desc_NV",
         "EM_Year_IN",
         "txtEM_Code_NV",
         "txtEM_Description_NV",
         "ICD-9 Code",
         "ICD-9 Desc",
         {},
         true,
         true},
        {"CPT Favorites",
         []() -> CodeTableWindow& { return FormSlot<frmCPTFavorites>::get(); },
         "lkPalmCPT_T",
         "CPT_ID",
         "CPT_Number_NV",
         "CPT_Desc_NV",
         "CPT_Year_IN",
         "txtEM_Code_NV",
         "txtEM_Description_NV",
         "CPT Code",
         "CPT Desc",
         {},
         true,
         false},
    };
}

// Each test's own world: a fresh database holding the given rows, the data environment on it, scripted
// prompts, and no grid layout file left from another test.
class CodeWindowFixture {
public:
    void start(const QString& rows) {
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
        m_db = std::make_unique<test::FixtureDb>(test::FixtureDb::SchemaOnly);
        m_db->exec(rows);
        deBrevoroPC::instance().closeAll();
        deBrevoroPC::instance().BrevoroConnPC().open(m_db->path());
        m_prompts = std::make_unique<ScriptedPrompts::Guard>();
    }
    void stop() {
        releaseAllForms();
        m_prompts.reset();
    }
    test::FixtureDb& db() const { return *m_db; }
    ScriptedPrompts& prompts() { return m_prompts->prompts(); }

private:
    std::unique_ptr<test::FixtureDb> m_db;
    std::unique_ptr<ScriptedPrompts::Guard> m_prompts;
};

inline QTableView* codeGrid(QWidget& window) {
    return window.findChild<QTableView*>(QStringLiteral("ssugList"));
}

// The grid column whose header reads caption, or -1.
inline int columnCaptioned(QTableView& grid, const QString& caption) {
    for (int c = 0; c < grid.model()->columnCount(); ++c)
        if (grid.model()->headerData(c, Qt::Horizontal).toString() == caption)
            return c;
    return -1;
}

// The text a row shows under a caption, as the user reads it.
inline QString shownText(QTableView& grid, int row, const QString& caption) {
    return grid.model()->index(row, columnCaptioned(grid, caption)).data().toString();
}

} // namespace brevoro::testing

Q_DECLARE_METATYPE(brevoro::testing::CodeWindowCase)
