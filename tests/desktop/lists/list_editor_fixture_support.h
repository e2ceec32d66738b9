#pragma once
// What the list-editor tests share: a way to name each window in a table, and a fixture database with
// the program's connection open on it and scripted prompts installed.
#include "desktop/core/FormSlot.h"
#include "desktop/core/PromptService.h"
#include "desktop/core/deBrevoroPC.h"
#include "desktop/lists/frmListEditor.h"
#include "support/FixtureDb.h"

#include <QMetaType>

#include <functional>
#include <memory>

namespace brevoro::test {

using ListEditorOpener = std::function<frmListEditor&()>;
template <typename Form> ListEditorOpener listEditorOpener() {
    return []() -> frmListEditor& { return FormSlot<Form>::get(); };
}

class ListEditorFixture {
public:
    // A fresh database holding the rows the statements insert, the program connected to it.
    void start(FixtureDb::Content content, const QString& rows) {
        m_db = std::make_unique<FixtureDb>(content);
        m_db->exec(rows);
        deBrevoroPC::instance().BrevoroConnPC().open(m_db->path());
        m_prompts = std::make_unique<ScriptedPrompts::Guard>();
    }
    void stop() {
        releaseAllForms();
        m_prompts.reset();
        deBrevoroPC::instance().closeAll();
        deBrevoroPC::instance().BrevoroConnPC().close();
        m_db.reset();
    }
    FixtureDb& db() { return *m_db; }
    ScriptedPrompts& prompts() { return m_prompts->prompts(); }

private:
    std::unique_ptr<FixtureDb> m_db;
    std::unique_ptr<ScriptedPrompts::Guard> m_prompts;
};

} // namespace brevoro::test

Q_DECLARE_METATYPE(brevoro::test::ListEditorOpener)
