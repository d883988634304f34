#pragma once

#include <string>
#include <vector>

namespace levels {

/// The build list of a content folder: scene names ("Level7") by build index.
/// False with `error` when assets/build.json cannot be read.
bool ReadBuildList(const std::string& assetsDir, std::vector<std::string>& sceneNames, std::string& error);

/// The obstacles and machines a built scene holds, found by their components' types, in the order
/// they first appear: "bridge ×2, traffic light". "none" when it holds none; false with `error` when
/// the scene does not load.
bool DescribeObstacles(const std::string& assetsDir, int buildIndex, std::string& description,
                       std::string& error);

} // namespace levels
