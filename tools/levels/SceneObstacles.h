#pragma once

#include <string>
#include <vector>

namespace levels {

/// The build list of a content folder: scene names ("Level7") by build index.
/// False with `error` when assets/build.json cannot be read.
bool ReadBuildList(const std::string& assetsDir, std::vector<std::string>& sceneNames, std::string& error);

/// What the tool needs to know of a level scene, found by building it.
struct SceneFacts {
    /// The obstacles and machines it holds, found by their components' types, in the order they
    /// first appear: "bridge ×2, traffic light"; "none" when it holds none.
    std::string obstacles;
    /// The vehicle class it is played with (its asset name, "Ambulances"), and that class's
    /// vehicles in card order, the default first; empty when the scene names no class.
    std::string vehicleClass;
    std::vector<std::string> vehicles;
};

/// Builds the scene at `buildIndex` and describes it; false with `error` when it does not load.
bool DescribeScene(const std::string& assetsDir, int buildIndex, SceneFacts& facts, std::string& error);

} // namespace levels
