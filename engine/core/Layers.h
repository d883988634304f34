#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

/// A set of layers, one bit per layer. Content gives a layer mask field as a list of layer names or
/// as an integer.
struct LayerMask {
    uint32_t value = 0;
    bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
    bool operator==(const LayerMask&) const = default;
};

/// The one table of the 32 layer names. 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast",
/// 4 "Water" and 5 "UI" are built in; the project names its own from 6 on (assets/project.json).
class Layers {
public:
    static constexpr int COUNT = 32;
    static constexpr int DEFAULT = 0;
    static constexpr int IGNORE_RAYCAST = 2;

    /// The layer with that name, or -1.
    static int NameToLayer(std::string_view name);
    /// The name of a layer ("" when unnamed or out of range).
    static const std::string& LayerToName(int layer);
    /// Names a layer; an empty name frees it.
    static void SetName(int layer, std::string name);
    /// A bit mask of the named layers (unknown names are ignored).
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
    /// Restores the built-in names only.
    static void Reset();
};

} // namespace engine
