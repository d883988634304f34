#pragma once

#include <string>

namespace validate {

/// Lists every content catalogue under `assetsDir` with its entries and the prefab each names, in
/// authored order. False (with the problems in `out`) when one does not load.
bool DescribeCatalogues(const std::string& assetsDir, std::string& out);

} // namespace validate
