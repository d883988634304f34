/*
 * Tests what the editor's inspector offers for a field and what it shows for a prefab instance's
 * overrides. A field found in the type registry becomes a Picker, and an InspectorModel over an
 * open SceneEditor turns that picker and a filter text into labelled choices, each with the JSON
 * to write. The model reads the editor's current document, so edits, reverts and undos made
 * through the editor show up the next time the model is asked. Expected names and values come from
 * the shipped assets, so a change to Level2 or its prefabs can require a change here.
 */
#include "document/InspectorModel.h"

#include "engine/content/TypeRegistry.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace edit;

namespace {

// Opens the scene in the real assets folder, not a copy, so a test that uses this must keep its
// edits in memory and never save.
SceneEditor OpenShipped(const std::string& scene) {
    std::string error;
    auto doc = SceneDocument::Open(CLEARWAY_ASSETS_DIR, scene, error);
    EXPECT_TRUE(doc) << error;
    return SceneEditor(std::move(doc));
}

const engine::FieldInfo& FieldOf(const char* type, const char* field) {
    const engine::TypeInfo* info = engine::TypeRegistry::Instance().Find(type);
    EXPECT_TRUE(info) << type;
    const engine::FieldInfo* f = info ? info->FindField(field) : nullptr;
    EXPECT_TRUE(f) << type << "." << field;
    return *f;
}

// Keeps the order of the choices, which the asset test compares exactly.
std::vector<std::string> Labels(const std::vector<Choice>& choices) {
    std::vector<std::string> out;
    for (const Choice& c : choices) {
        out.push_back(c.label);
    }
    return out;
}

bool Has(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Looks at the root objects only and returns the pointer of the first one with this name. No match
// gives "", which ChildrenOf takes to mean the roots, so callers check for it before using the
// result.
std::string ObjectNamed(const SceneEditor& editor, const std::string& name) {
    for (const std::string& p : editor.ChildrenOf("")) {
        if (editor.NameOf(p) == name) {
            return p;
        }
    }
    return "";
}

} // namespace

TEST(InspectorModelTest, FieldsPickFromObjectsAssetsOrTypedJson) {
    struct Case {
        const char* type;
        const char* field;
        PickFrom from;
        const char* target;
    };
    // One case for each outcome: a reference to a scene object, a reference to an asset file, and
    // two fields with nothing to pick, whose value is typed as JSON. The target type is compared
    // only where there is something to pick.
    for (const Case& c : {Case{"PlayerPathFollower", "_path", PickFrom::Object, "SplinePath"},
                          Case{"VehicleManager", "_vehicleClassToUse", PickFrom::Asset, "VehicleClassSO"},
                          Case{"SplinePath", "_points", PickFrom::None, ""},
                          Case{"BridgeStateManager", "_initialState", PickFrom::None, ""}}) {
        Picker p = PickerFor(FieldOf(c.type, c.field));
        EXPECT_EQ(p.from, c.from) << c.type << "." << c.field;
        if (c.from != PickFrom::None) {
            EXPECT_EQ(p.type, c.target) << c.type << "." << c.field;
        }
    }
}

TEST(InspectorModelTest, AnOverrideKeyPicksAsItsFieldDoes) {
    struct Case {
        const char* key;
        PickFrom from;
    };
    // A key is written Child:Type.field, :Type.field for the instance's own root, or plain
    // Type.field. An unknown type, an unknown field or a key without a dot gives no picker instead
    // of an error, so the field can still be typed.
    for (const Case& c :
         {Case{"Vehicles:VehicleManager._vehicleClassToUse", PickFrom::Asset},
          Case{":PlayerPathFollower._path", PickFrom::Object},
          Case{"PlayerPathFollower._path", PickFrom::Object}, Case{":SplinePath._points", PickFrom::None},
          Case{":NoSuchType._path", PickFrom::None}, Case{":PlayerPathFollower._noSuchField", PickFrom::None},
          Case{"no dot", PickFrom::None}}) {
        EXPECT_EQ(PickerForKey(c.key).from, c.from) << c.key;
    }
}

TEST(InspectorModelTest, AReferencePickerListsTheSceneObjectsThatCarryTheTypeFilteredByText) {
    SceneEditor editor = OpenShipped("scenes/Level2.scene.json");
    InspectorModel model(editor);
    // The picker's type is SplinePath, so objects without that component, such as Managers and
    // HUD, must not be offered.
    Picker path = PickerFor(FieldOf("PlayerPathFollower", "_path"));
    std::vector<std::string> all = Labels(model.Choices(path, ""));
    // The road's path lives inside a prefab instance: the picker reaches into the prefab.
    EXPECT_TRUE(Has(all, "Road/Path")) << ::testing::PrintToString(all);
    EXPECT_FALSE(Has(all, "Managers"));
    EXPECT_FALSE(Has(all, "HUD"));
    // The filter ignores case: "ROAD/P" must still find "Road/Path".
    std::vector<Choice> typed = model.Choices(path, "ROAD/P");
    ASSERT_FALSE(typed.empty());
    for (const Choice& c : typed) {
        EXPECT_NE(c.label.find("Road/P"), std::string::npos) << c.label;
    }
    EXPECT_TRUE(model.Choices(path, "no such object").empty());

    // What the picker gives is what the file takes: set it and the level still checks clean.
    std::string ambulance = ObjectNamed(editor, "Ambulance");
    ASSERT_FALSE(ambulance.empty());
    auto road =
        std::find_if(typed.begin(), typed.end(), [](const Choice& c) { return c.label == "Road/Path"; });
    ASSERT_NE(road, typed.end());
    EXPECT_EQ(road->json, "{\"ref\": \"Road/Path\"}");
    // The choice's JSON goes in unchanged, which shows that a picked value needs no further
    // conversion before it is set.
    editor.SetField(ambulance, ":PlayerPathFollower._path", road->json);
    EXPECT_TRUE(editor.Validate().empty());

    // A reference to any object also offers prefabs, written as assets.
    Picker anything{PickFrom::Object, "GameObject"};
    std::vector<Choice> objects = model.Choices(anything, "confetti");
    ASSERT_FALSE(objects.empty());
    EXPECT_TRUE(std::any_of(objects.begin(), objects.end(), [](const Choice& c) {
        return c.json == "{\"asset\": \"prefabs/effects/Confetti\"}";
    }));
}

TEST(InspectorModelTest, AnAssetPickerListsOnlyFilesOfTheFieldsType) {
    SceneEditor editor = OpenShipped("scenes/Level2.scene.json");
    InspectorModel model(editor);
    Picker vehicleClass = PickerFor(FieldOf("VehicleManager", "_vehicleClassToUse"));
    std::vector<std::string> all = Labels(model.Choices(vehicleClass, ""));
    // The exact list, order included: a new VehicleClassSO file among the assets has to be added
    // here.
    EXPECT_EQ(all, (std::vector<std::string>{"data/vehicles/Ambulances", "data/vehicles/PoliceVehicles"}));
    std::vector<Choice> police = model.Choices(vehicleClass, "police");
    ASSERT_EQ(police.size(), 1u);
    EXPECT_EQ(police[0].json, "{\"asset\": \"data/vehicles/PoliceVehicles\"}");
}

TEST(InspectorModelTest, OverridesShowThePrefabsOwnValueAndRevertBringsItBack) {
    SceneEditor editor = OpenShipped("scenes/Level2.scene.json");
    InspectorModel model(editor);
    std::string managers = ObjectNamed(editor, "Managers");
    ASSERT_FALSE(managers.empty());
    std::vector<OverrideRow> rows = model.OverridesOf(managers);
    // Captures rows by reference, so it searches whatever rows holds when it is called. Once rows
    // is assigned the road's overrides further down, the same lambda reads those.
    auto row = [&](const std::string& key) {
        auto it = std::find_if(rows.begin(), rows.end(), [&](const OverrideRow& r) { return r.key == key; });
        EXPECT_NE(it, rows.end()) << key;
        return it == rows.end() ? OverrideRow{} : *it;
    };
    // A child's field, written across lines in the prefab, reads on one line.
    OverrideRow vehicles = row("Vehicles:VehicleManager._vehicleClassToUse");
    EXPECT_EQ(vehicles.value, "{\"asset\": \"data/vehicles/PoliceVehicles\"}");
    EXPECT_TRUE(vehicles.prefabSets);
    EXPECT_EQ(vehicles.prefabValue, "{\"asset\": \"data/vehicles/Ambulances\"}");

    // A field the prefab leaves out takes its default without the override.
    std::string road;
    std::vector<std::string> open = editor.ChildrenOf("");
    // The object sought may sit at any depth, so this walks the whole tree with a list of pointers
    // still to visit, taking from the back and adding each object's children. It stops at the
    // first object whose "set" overrides the ribbon's path.
    while (road.empty() && !open.empty()) {
        std::string p = open.back();
        open.pop_back();
        const EditValue* set = editor.ObjectAt(p).Find("set");
        if (set && set->Find(":RoadRibbon._path")) {
            road = p;
        }
        for (const std::string& c : editor.ChildrenOf(p)) {
            open.push_back(c);
        }
    }
    ASSERT_FALSE(road.empty());
    rows = model.OverridesOf(road);
    OverrideRow ribbonPath = row(":RoadRibbon._path");
    EXPECT_EQ(ribbonPath.value, "{\"ref\": \"Road/Path\"}");
    // prefabSets is what tells a field the prefab leaves out from one it sets; the empty
    // prefabValue alone would not explain itself.
    EXPECT_FALSE(ribbonPath.prefabSets);
    EXPECT_EQ(ribbonPath.prefabValue, "");
    rows = model.OverridesOf(managers);

    editor.RevertOverride(managers, "Vehicles:VehicleManager._vehicleClassToUse");
    rows = model.OverridesOf(managers);
    // Reverting removes the entry from the instance, so its row disappears; it does not stay
    // behind with the prefab's value in it.
    EXPECT_TRUE(std::none_of(rows.begin(), rows.end(), [](const OverrideRow& r) {
        return r.key == "Vehicles:VehicleManager._vehicleClassToUse";
    }));
    EXPECT_TRUE(editor.Undo());
    // Level2's Managers instance carries two overrides, so the undo must restore the reverted one
    // and leave the other alone.
    EXPECT_EQ(model.OverridesOf(managers).size(), 2u);
}

TEST(InspectorModelTest, APrefabsValueIsFoundThroughNestedInstances) {
    SceneEditor editor = OpenShipped("scenes/Level2.scene.json");
    InspectorModel model(editor);
    // The HUD holds a Dashboard2D instance: its value comes from the dashboard's own file.
    const EditValue* dim = model.PrefabValue("prefabs/ui/HUD", "Dashboard2D:ControlDimmer._dimFactor");
    ASSERT_TRUE(dim);
    EXPECT_EQ(dim->Write(), "0.35");
    // The part before the colon can be a path of several children, followed here from the HUD
    // through the dashboard and the button to its cap.
    const EditValue* cap =
        model.PrefabValue("prefabs/ui/HUD", "Dashboard2D/PushButton2D/Cap:RectTransform._pivot");
    EXPECT_TRUE(cap);
    // Each key fails at a different point: the field, the child, the form of the key as a whole,
    // and a type with no field after it. All of them give null, as a prefab that does not exist
    // does below.
    for (const char* missing :
         {"Dashboard2D:ControlDimmer._noSuchField", "NoSuchChild:Image._color", "not a key", ":Image"}) {
        EXPECT_FALSE(model.PrefabValue("prefabs/ui/HUD", missing)) << missing;
    }
    EXPECT_FALSE(model.PrefabValue("prefabs/no/SuchPrefab", ":Image._color"));
}
