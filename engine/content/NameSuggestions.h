#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The known names closest to `wanted` (by edit distance, ignoring case), nearest first, at most
/// `count` of them, joined with ", " — for "unknown name" errors that say what was meant.
std::string ClosestNames(std::string_view wanted, const std::vector<std::string>& known, size_t count = 3);

/// Edit distance between two names, ignoring case (insertions, deletions, substitutions and
/// swaps of neighbours each count 1).
size_t NameDistance(std::string_view a, std::string_view b);

} // namespace engine
