/*
 * Ranks known names by their edit distance to a mistyped one and joins the nearest into text for
 * an error message. ClosestNames calls NameDistance once per known name and sorts pairs of
 * distance and pointer, so `known` must stay unchanged while it runs.
 */
#include "engine/content/NameSuggestions.h"

#include <algorithm>
#include <cctype>
#include <numeric>

namespace engine {

size_t NameDistance(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    const size_t n = a.size(), m = b.size();
    // Three rows of the optimal-string-alignment table.
    std::vector<size_t> before(m + 1), previous(m + 1), current(m + 1);
    std::iota(previous.begin(), previous.end(), size_t{0});
    for (size_t i = 1; i <= n; ++i) {
        current[0] = i;
        for (size_t j = 1; j <= m; ++j) {
            size_t cost = lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1;
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
            // A swap of neighbours extends the result from two rows and two columns back: for "ab"
            // and "ba", before[0] + 1 gives 1, where two substitutions would give 2.
            if (i > 1 && j > 1 && lower(a[i - 1]) == lower(b[j - 2]) && lower(a[i - 2]) == lower(b[j - 1])) {
                current[j] = std::min(current[j], before[j - 2] + 1);
            }
        }
        // The two swaps move each row back by one and leave the oldest in `current` to be
        // overwritten. The finished row is then in `previous`, which also gives m when `a` is
        // empty.
        before.swap(previous);
        previous.swap(current);
    }
    return previous[m];
}

std::string ClosestNames(std::string_view wanted, const std::vector<std::string>& known, size_t count) {
    // The distance costs the product of the lengths: a name from hostile content may be megabytes
    // long, and a mistyped name is short, so only its start is compared.
    constexpr size_t COMPARED_BYTES = 128;
    wanted = wanted.substr(0, COMPARED_BYTES);
    std::vector<std::pair<size_t, const std::string*>> ranked;
    ranked.reserve(known.size());
    for (const std::string& name : known) {
        ranked.emplace_back(NameDistance(wanted, name), &name);
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& x, const auto& y) {
        return x.first != y.first ? x.first < y.first : *x.second < *y.second;
    });
    std::string out;
    for (size_t i = 0; i < ranked.size() && i < count; ++i) {
        // Equal names have equal distances, so the sort puts them side by side. A skipped
        // duplicate still uses up one of the `count` places.
        if (i > 0 && *ranked[i].second == *ranked[i - 1].second) {
            continue;
        }
        out += (out.empty() ? "" : ", ") + *ranked[i].second;
    }
    return out;
}

} // namespace engine
