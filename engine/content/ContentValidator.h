#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

/// What a validation run found.
struct ContentValidation {
    /// Every problem, each as `file:line:column: /json/pointer: problem`, in file order.
    std::vector<std::string> problems;
    size_t scenes = 0, prefabs = 0, assets = 0, otherFiles = 0;
    size_t buildListSize = 0;
};

/// Loads every scene, prefab and data asset under `assetsDir` and the build list, going on after a
/// broken file to the next one. Each scene is built in a fresh world with the engine's subsystems
/// (physics included) and a throw-away preference store, then every registered scene check runs on
/// it; errors and warnings logged while a file loads are problems too.
ContentValidation ValidateContent(const std::string& assetsDir);

} // namespace engine
