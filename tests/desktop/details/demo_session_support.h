#pragma once
// The demo database opened as the desktop program opens it, with scripted prompts, for one test; when the
// session ends every window is released and the database closed again.

#include "desktop/core/FormSlot.h"
#include "desktop/core/Globals.h"
#include "desktop/core/PromptService.h"
#include "desktop/core/deBrevoroPC.h"
#include "support/FixtureDb.h"

#include <memory>

namespace brevoro::test {

class DemoSession {
public:
    DemoSession() : m_db(FixtureDb::WithDemo), m_prompts(std::make_unique<ScriptedPrompts::Guard>()) {
        deBrevoroPC::instance().BrevoroConnPC().open(m_db.path());
        g_strDatabasePath = m_db.path(); // the report viewer reads the same file
    }
    ~DemoSession() {
        releaseAllForms();
        m_prompts.reset();
        deBrevoroPC::instance().closeAll();
        deBrevoroPC::instance().BrevoroConnPC().close();
    }
    DemoSession(const DemoSession&) = delete;
    DemoSession& operator=(const DemoSession&) = delete;

    FixtureDb& db() { return m_db; }
    ScriptedPrompts& prompts() { return m_prompts->prompts(); }

private:
    FixtureDb m_db;
    std::unique_ptr<ScriptedPrompts::Guard> m_prompts;
};

} // namespace brevoro::test
