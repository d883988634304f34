/*
 * Keeps the process-wide list of scene checks and runs them in the order they were registered.
 */
#include "engine/content/SceneChecks.h"

#include "engine/content/SceneSource.h"

#include <exception>

namespace engine {

namespace {
std::vector<SceneCheck>& Checks() {
    // Built on first use, so registrars in other source files can add to it during static
    // initialization, whichever file is initialized first.
    static std::vector<SceneCheck> checks;
    return checks;
}
} // namespace

void SceneChecks::Register(const char* name, void (*run)(SceneCheckContext&)) {
    // Just the pointer to the name is stored, so the string must outlive the list; a literal does.
    Checks().push_back({name, run});
}

const std::vector<SceneCheck>& SceneChecks::All() {
    return Checks();
}

void SceneChecks::RunAll(SceneCheckContext& context) {
    for (const SceneCheck& check : Checks()) {
        // The try sits inside the loop so that the checks after a throwing one still run.
        try {
            check.run(context);
        } catch (const std::exception& e) {
            context.Report(context.Source().AtPointer("", std::string("the check of ") + check.name +
                                                              " stopped: " + e.what()));
        }
    }
}

} // namespace engine
