/*
 * Maps layer numbers to names and builds bit masks from names, all over one shared table. Slots
 * without a name hold an empty string, and lookups take the first match.
 */
#include "engine/core/Layers.h"

#include <array>

namespace engine {

namespace {
std::array<std::string, Layers::COUNT>& Names() {
    static std::array<std::string, Layers::COUNT> names = [] {
        std::array<std::string, Layers::COUNT> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}
} // namespace

int Layers::NameToLayer(std::string_view name) {
    // Without this check an empty name would match the first unnamed slot, such as 3 in the
    // default table.
    if (name.empty()) {
        return -1;
    }
    auto& names = Names();
    for (int i = 0; i < COUNT; ++i) {
        if (names[i] == name) {
            return i;
        }
    }
    return -1;
}

const std::string& Layers::LayerToName(int layer) {
    static const std::string empty;
    return layer >= 0 && layer < COUNT ? Names()[layer] : empty;
}

void Layers::SetName(int layer, std::string name) {
    if (layer >= 0 && layer < COUNT) {
        Names()[layer] = std::move(name);
    }
}

uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (auto n : names) {
        int l = NameToLayer(n);
        if (l >= 0) {
            // Layer n sets bit n: "Default" and "UI" give 1 | 32 = 33. Unknown names add nothing,
            // so a list of only those gives 0.
            mask |= 1u << l;
        }
    }
    return mask;
}

void Layers::Reset() {
    auto& names = Names();
    for (auto& n : names) {
        n.clear();
    }
    // Must stay in step with the initial table in Names().
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
}

} // namespace engine
