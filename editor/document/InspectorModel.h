#pragma once

// What the inspector offers beside a typed JSON value, without any window: the choices a reference
// or asset field can take (the scene's objects, the asset files of the field's kind) and, for a
// prefab instance, each override beside the value the prefab itself gives. The panels draw these;
// the tests drive them on the shipped content.

#include "document/SceneEditor.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
struct FieldInfo;
}

namespace edit {

/// Where a field's value is picked from.
enum class PickFrom {
    None,   ///< typed as JSON (numbers, lists, records, enumerations)
    Object, ///< an object of the scene ({"ref": ...}); for GameObject also prefab files
    Asset,  ///< a data asset file of the field's type ({"asset": ...})
};

struct Picker {
    PickFrom from = PickFrom::None;
    std::string type; ///< the type the field refers to ("SplinePath", "VehicleClass", "GameObject")
};

/// The picker of a field, from what its type is: a single reference to a data asset type picks an
/// asset; a reference to a component, GameObject or interface picks an object. Lists stay JSON.
Picker PickerFor(const engine::FieldInfo& field);

/// The picker of the field an override key names (`Child/Path:Type.field`, also `Type.field`);
/// none for a key that names no registered field.
Picker PickerForKey(std::string_view key);

/// One value a picker offers.
struct Choice {
    std::string label; ///< what the list shows ("Road/Path", "data/vehicles/Ambulances")
    std::string json;  ///< the value as the file writes it (`{"ref": "Road/Path"}`)
};

/// An override of a prefab instance and what the prefab says without it.
struct OverrideRow {
    std::string key;         ///< `Child/Path:Type.field`
    std::string value;       ///< the override, as written
    std::string prefabValue; ///< the prefab's own value, as written ("" when the prefab leaves it out)
    bool prefabSets = false; ///< false: without the override the field takes its type's default
};

class InspectorModel {
public:
    explicit InspectorModel(const SceneEditor& editor);

    /// The choices of a picker whose label contains `filter` (ignoring case), in a stable order:
    /// objects in file order, prefabs and assets by path.
    std::vector<Choice> Choices(const Picker& picker, std::string_view filter) const;

    /// The overrides of the prefab instance at `object`, each with the prefab's own value.
    std::vector<OverrideRow> OverridesOf(const std::string& object) const;
    /// The value `prefab` ("prefabs/road/Road") gives `key` (`Child/Path:Type.field`), with nested
    /// prefab instances' own overrides applied; null when it leaves the field out.
    const EditValue* PrefabValue(const std::string& prefab, const std::string& key) const;

    /// Forgets the files read, so assets or prefabs changed on disk are read again.
    void Refresh();

private:
    struct Target {
        std::string path;               ///< as a reference writes it
        std::vector<std::string> types; ///< its components' types
    };
    const EditValue* Prefab(const std::string& prefab) const;
    void CollectObjects(const EditValue& object, const std::string& path, int depth,
                        std::vector<Target>& out) const;
    void CollectComponents(const EditValue& object, int depth, std::vector<std::string>& types) const;
    const std::vector<std::pair<std::string, std::string>>& AssetFiles() const; ///< (content path, type)
    const std::vector<std::string>& PrefabFiles() const;

    const SceneEditor& _editor;
    mutable std::map<std::string, EditValue> _prefabs; ///< parsed prefab files by content path
    mutable std::vector<std::pair<std::string, std::string>> _assets;
    mutable std::vector<std::string> _prefabFiles;
    mutable bool _listed = false;
};

} // namespace edit
