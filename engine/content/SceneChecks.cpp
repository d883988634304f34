/*
 * Keeps the process's scene checks in one list and their accumulated times in a second list
 * matched by index. A run passes one built scene through the checks in registration order,
 * gathering problems in the shared context and adding each check's elapsed time to its total.
 */
#include "engine/content/SceneChecks.h"

#include "engine/content/SceneSource.h"

#include <chrono>
#include <exception>

namespace engine {

namespace {
// A function-local static is built on first use, so registrars that run during static
// initialisation in other source files find a constructed list whatever their order.
std::vector<SceneCheck>& Checks() {
    static std::vector<SceneCheck> checks;
    return checks;
}

/// Seconds and runs of each check, by its index in Checks().
std::vector<std::pair<double, size_t>>& Spent() {
    static std::vector<std::pair<double, size_t>> spent;
    return spent;
}
} // namespace

void SceneChecks::Register(const char* name, void (*run)(SceneCheckContext&)) {
    Checks().push_back({name, run});
}

const std::vector<SceneCheck>& SceneChecks::All() {
    return Checks();
}

void SceneChecks::RunAll(SceneCheckContext& context) {
    std::vector<std::pair<double, size_t>>& spent = Spent();
    // Existing totals survive the resize; only new slots start at zero, so times add up over many
    // scenes.
    spent.resize(Checks().size(), {0.0, 0});
    for (size_t i = 0; i < Checks().size(); ++i) {
        const SceneCheck& check = Checks()[i];
        const auto start = std::chrono::steady_clock::now();
        try {
            check.run(context);
        } catch (const std::exception& e) {
            context.Report(context.Source().AtPointer("", std::string("the check of ") + check.name +
                                                              " stopped: " + e.what()));
        }
        spent[i].first += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++spent[i].second;
    }
}

std::vector<SceneChecks::Timing> SceneChecks::Timings() {
    std::vector<Timing> out;
    const std::vector<std::pair<double, size_t>>& spent = Spent();
    for (size_t i = 0; i < Checks().size(); ++i) {
        // Before the first run, or after a reset, the times list is empty and each check reports
        // zero seconds and zero runs.
        out.push_back({Checks()[i].name, i < spent.size() ? spent[i].first : 0.0,
                       i < spent.size() ? spent[i].second : 0});
    }
    return out;
}

void SceneChecks::ResetTimings() {
    Spent().clear();
}

} // namespace engine
