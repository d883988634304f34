/*
 * Turns the text of an enumerator list into name and value pairs while the program starts.
 * ParseEnumerators cuts the list at commas and counts values upwards, and Refuse ends the program
 * on an entry it cannot read.
 */
#include "engine/content/EnumRegistrar.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace engine::detail {

namespace {

// Returns a view into the same characters, so the caller's text must outlive it; blank text gives
// an empty view.
std::string_view Trim(std::string_view s) {
    const char* space = " \t\r\n";
    size_t first = s.find_first_not_of(space);
    if (first == std::string_view::npos) {
        return {};
    }
    size_t last = s.find_last_not_of(space);
    return s.substr(first, last - first + 1);
}

[[noreturn]] void Refuse(std::string_view enumName, std::string_view item) {
    // Runs during start-up, before any log sink exists: stderr is the only place to say it.
    std::fprintf(stderr, "enumeration %.*s: '%.*s' must be a name, optionally '= <integer>'\n",
                 static_cast<int>(enumName.size()), enumName.data(), static_cast<int>(item.size()),
                 item.data());
    std::abort();
}

} // namespace

std::vector<std::pair<std::string, int64_t>> ParseEnumerators(std::string_view enumName,
                                                              std::string_view list) {
    std::vector<std::pair<std::string, int64_t>> values;
    int64_t next = 0;
    while (!list.empty()) {
        size_t comma = list.find(',');
        std::string_view item = Trim(list.substr(0, comma));
        // Without a comma the item was the whole rest, so the list is emptied and the loop ends.
        list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
        if (item.empty()) {
            if (list.empty()) {
                break; // a trailing comma
            }
            Refuse(enumName, item);
        }
        std::string_view name = item;
        if (size_t eq = item.find('='); eq != std::string_view::npos) {
            name = Trim(item.substr(0, eq));
            std::string_view number = Trim(item.substr(eq + 1));
            int64_t value = 0;
            auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
            // The number must be used up entirely: "-1" passes, but "4u" and "0x10" stop early and
            // are refused.
            if (error != std::errc() || end != number.data() + number.size() || name.empty()) {
                Refuse(enumName, item);
            }
            next = value;
        }
        values.emplace_back(std::string(name), next);
        // "Open, Shut = 5, Locked" therefore gives 0, 5 and 6.
        ++next;
    }
    return values;
}

} // namespace engine::detail
