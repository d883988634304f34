/*
 * Loads scenes, prefabs and data assets from JSON written into a temporary folder and checks both
 * what good content builds and what bad content reports. A test writes its prefab and asset files
 * first, then calls Scene to write the one scene and its build list, then Load, and only then
 * looks objects up by path. The parameterised suite sends each bad scene through the same steps
 * and expects a located error with an empty scene left behind. The last test loads a data asset
 * directly, without a scene.
 */
#include "engine/content/AssetDatabase.h"
#include "engine/core/World.h"
#include "support/TestComponents.h"
#include "support/TestWorld.h"

#include <ostream>
#include <regex>

using namespace engine;
using namespace testing_support;

namespace {

/// A world over a temporary assets folder that each test fills.
class ContentTest : public TestWorld {
protected:
    std::string AssetsDir() const override { return dir.Path(); }
    // The build list holds just this scene, so index 0 in Load means the scene written here. A
    // failed ASSERT_TRUE returns only from this helper, and the calling test carries on with its
    // next line.
    void Scene(const std::string& json) {
        dir.Write("build.json", R"({"scenes": ["scenes/Level.scene.json"]})");
        dir.Write("scenes/Level.scene.json", json);
        ASSERT_TRUE(world->LoadBuildList());
    }
    bool Load() { return world->LoadSceneImmediate(0); }
    GameObject* Find(const std::string& path) { return world->ActiveScene()->Find(path); }
    TempDir dir;
};

// The scene uses each reference form: a plain path for an object, the same plain path for a field
// that holds a Transform, object:Component for a component, and asset for data files and prefabs,
// written without their .asset.json or .prefab.json ending. _peer points at the very component
// that holds it, so it can be resolved only once that component exists.
TEST_F(ContentTest, ReadsEveryFieldKindAndResolvesReferences) {
    dir.Write("data/Ambulance.asset.json",
              R"({"type": "TestVehicleSO", "_displayName": "Ambulance", "_price": 100, "_topSpeed": 7.5})");
    dir.Write("prefabs/Cone.prefab.json",
              R"({"name": "Cone", "components": [{"type": "TestCounter", "_id": 9}]})");
    Scene(R"({"objects": [
      {"name": "Road", "layer": "Ignore Raycast", "tag": "Road", "children": [{"name": "Path"}]},
      {"name": "Player", "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
       "components": [
        {"type": "TestFields", "_flag": true, "_count": 4, "_speed": 1.5, "_label": "car",
         "_offset": [1, 0, -1], "_color": [1, 0.5, 0], "_mode": "Reverse", "_mask": ["Default", "Ignore Raycast"],
         "_values": [0.5, -0.25], "_entries": [{"_label": "a", "_weight": 2, "_target": {"ref": "Road/Path"}}],
         "_other": {"ref": "Road"}, "_otherTransform": {"ref": "Road/Path"}, "_peer": {"ref": "Player:TestFields"},
         "_vehicle": {"asset": "data/Ambulance"}, "_template": {"asset": "prefabs/Cone"}}]}
    ]})");
    ASSERT_TRUE(Load()) << world->LastLoadError();
    GameObject* player = Find("Player");
    ASSERT_NE(player, nullptr);
    auto* f = player->GetComponent<TestFields>();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->_flag);
    EXPECT_EQ(f->_count, 4);
    EXPECT_FLOAT_EQ(f->_speed, 1.5f);
    EXPECT_EQ(f->_label, "car");
    EXPECT_EQ(f->_offset, glm::vec3(1, 0, -1));
    EXPECT_EQ(f->_color, glm::vec4(1, 0.5f, 0, 1)) << "alpha defaults to 1";
    EXPECT_EQ(f->_mode, TestMode::Reverse);
    // The two layer names set bits 0 and 2, so the value is 1 + 4 = 5; a mask stores a bit for
    // each layer, not the layer's number.
    EXPECT_EQ(f->_mask.value, 0b101u);
    EXPECT_EQ(f->_values, (std::vector<float>{0.5f, -0.25f}));
    ASSERT_EQ(f->_entries.size(), 1u);
    EXPECT_EQ(f->_entries[0]._target.Get(), Find("Road/Path"));
    EXPECT_EQ(f->_other.Get(), Find("Road"));
    // The JSON names no component here; the field's own type makes the path yield the object's
    // Transform.
    EXPECT_EQ(f->_otherTransform.Get(), &Find("Road/Path")->GetTransform());
    EXPECT_EQ(f->_peer.Get(), f);
    ASSERT_TRUE(f->_vehicle);
    EXPECT_EQ(f->_vehicle->AssetName(), "Ambulance");
    EXPECT_EQ(f->_vehicle->_price, 100);
    ASSERT_TRUE(f->_template);
    EXPECT_EQ(f->_template->GetScene(), nullptr) << "a template is not in the scene";
    EXPECT_EQ(Find("Road")->Layer(), Layers::IGNORE_RAYCAST);
    EXPECT_EQ(Find("Road")->Tag(), "Road");
    EXPECT_NEAR(player->GetTransform().EulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(player->GetTransform().LocalScale(), glm::vec3(2.0f));
}

// Two instances of one prefab show that overrides stay with their instance: A's count becomes 7
// while B keeps the prefab's 1. An override key is the child's path from the instance, a colon,
// the component type, a dot and the field, so Left:TestFields._count reaches the Left child.
TEST_F(ContentTest, PrefabInstancesApplyOverridesAndKeepTheirOwnReferences) {
    dir.Write("prefabs/Bridge.prefab.json", R"({"name": "Bridge", "children": [
        {"name": "Left", "components": [{"type": "TestFields", "_count": 1, "_other": {"ref": "Right"}}]},
        {"name": "Right"}]})");
    // Inside the prefab, Right is looked up from the prefab's root, but a reference given in "set"
    // is looked up from the scene, which is why B can be pointed at an object in A.
    Scene(R"({"objects": [
      {"prefab": "prefabs/Bridge", "name": "BridgeA", "set": {"Left:TestFields._count": 7}},
      {"prefab": "prefabs/Bridge", "name": "BridgeB", "transform": {"position": [0, 0, 10]},
       "set": {"Left:TestFields._other": {"ref": "BridgeA/Right"}}}
    ]})");
    ASSERT_TRUE(Load()) << world->LastLoadError();
    auto* a = Find("BridgeA/Left")->GetComponent<TestFields>();
    auto* b = Find("BridgeB/Left")->GetComponent<TestFields>();
    EXPECT_EQ(a->_count, 7);
    EXPECT_EQ(b->_count, 1);
    EXPECT_EQ(a->_other.Get(), Find("BridgeA/Right")) << "points into its own copy";
    EXPECT_EQ(b->_other.Get(), Find("BridgeA/Right")) << "override by reference to the scene";
    EXPECT_EQ(Find("BridgeB")->GetTransform().Position(), glm::vec3(0, 0, 10));
}

// Besides component fields, a key can name Transform or GameObject as if it were a component,
// which is how placement, layer, tag and active state are overridden. Keys start at the instance,
// as Deck/Left does, while reference values are scene paths and so need the instance's name in
// front, as in B/Deck/Right.
TEST_F(ContentTest, OverridesReachChildrenPlacementFlagsAndChildrenTheSceneAdds) {
    dir.Write("prefabs/Bridge.prefab.json", R"({"name": "Bridge", "children": [{"name": "Deck", "children": [
        {"name": "Left", "transform": {"position": [5, 5, 5], "scale": [2, 2, 2]},
         "components": [{"type": "TestFields", "_count": 1}]},
        {"name": "Right", "components": [{"type": "TestCounter"}]}]}]})");
    // "set" comes first on purpose: it applies after the children the instance adds.
    Scene(R"({"objects": [
      {"name": "Target"},
      {"prefab": "prefabs/Bridge", "name": "B", "transform": {"position": [0, 0, 10]},
       "set": {
         "Deck/Left:Transform.position": [1, 2, 3],
         "Deck/Left:Transform.rotation": [0, 90, 0],
         "Deck/Left:GameObject.layer": "Ignore Raycast",
         "Deck/Left:GameObject.tag": "Road",
         "Deck/Left:TestFields._other": {"ref": "Target"},
         "Deck/Left:TestFields._entries": [{"_label": "x", "_target": {"ref": "B/Deck/Right"}}],
         "Deck/Right:GameObject.active": false,
         "Added:TestFields._count": 3,
         ":Transform.scale": [1, 1, 3]
       },
       "children": [{"name": "Added", "components": [{"type": "TestFields"}]}]}
    ]})");
    ASSERT_TRUE(Load()) << world->LastLoadError();
    GameObject* left = Find("B/Deck/Left");
    ASSERT_NE(left, nullptr);
    const Transform& t = left->GetTransform();
    EXPECT_EQ(t.LocalPosition(), glm::vec3(1, 2, 3));
    EXPECT_NEAR(t.EulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(t.LocalScale(), glm::vec3(2.0f)) << "parts not overridden keep the prefab's values";
    EXPECT_EQ(Find("B")->GetTransform().LocalScale(), glm::vec3(1, 1, 3)) << "an empty path is the instance";
    EXPECT_EQ(Find("B")->GetTransform().LocalPosition(), glm::vec3(0, 0, 10));
    EXPECT_EQ(left->Layer(), Layers::IGNORE_RAYCAST);
    EXPECT_EQ(left->Tag(), "Road");
    auto* fields = left->GetComponent<TestFields>();
    EXPECT_EQ(fields->_count, 1);
    EXPECT_EQ(fields->_other.Get(), Find("Target")) << "a reference resolves against the scene";
    ASSERT_EQ(fields->_entries.size(), 1u);
    EXPECT_EQ(fields->_entries[0]._target.Get(), Find("B/Deck/Right"));
    GameObject* right = Find("B/Deck/Right");
    EXPECT_FALSE(right->ActiveSelf());
    // The active override is in force before lifecycle calls run; had it been applied afterwards,
    // creates would already be 1.
    EXPECT_EQ(right->GetComponent<TestCounter>()->creates, 0) << "inactive from the start";
    EXPECT_EQ(Find("B/Added")->GetComponent<TestFields>()->_count, 3);
}

// A reference is remapped by where its target sits: Wheel and the TestFields component lie inside
// Car, so the copy points at its own ones, while Outside is not part of Car and stays shared by
// both.
TEST_F(ContentTest, InstantiateRemapsReferencesIntoTheCopyAndRunsLifecycleInside) {
    Scene(R"({"objects": [
      {"name": "Outside"},
      {"name": "Car", "components": [{"type": "TestCounter"},
        {"type": "TestFields", "_other": {"ref": "Car/Wheel"}, "_peer": {"ref": "Car:TestFields"},
         "_otherTransform": {"ref": "Outside"}}],
       "children": [{"name": "Wheel"}]}
    ]})");
    ASSERT_TRUE(Load());
    GameObject* car = Find("Car");
    GameObject* copy = world->Instantiate(*car);
    ASSERT_NE(copy, car);
    auto* f = copy->GetComponent<TestFields>();
    // Going through the copy's first child avoids a lookup by name, which the original and the
    // copy could both satisfy.
    EXPECT_EQ(f->_other.Get(), &copy->GetTransform().GetChild(0)->GetGameObject());
    EXPECT_EQ(f->_peer.Get(), f);
    EXPECT_EQ(f->_otherTransform.Get(), &Find("Outside")->GetTransform()) << "outside references stay";
    auto* counter = copy->GetComponent<TestCounter>();
    // Instantiate has already run create and enable by the time it returns, once each, but the
    // first-frame call waits for the next step.
    EXPECT_EQ(counter->creates, 1);
    EXPECT_EQ(counter->enables, 1);
    EXPECT_EQ(counter->firstFrames, 0);
    Step();
    EXPECT_EQ(counter->firstFrames, 1);
}

struct BadCase {
    // Also becomes the last part of the test's name, so it must be unique and use only letters,
    // digits and underscores.
    const char* name;
    const char* scene;
    const char* expected; // regex searched in the error
};

// Test listings and failures show the case's name rather than the bytes of its pointers.
void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

class ContentBadInputTest : public ContentTest, public ::testing::WithParamInterface<BadCase> {};

// Writes the same four prefabs for each case, so a case consists only of its scene text and the
// error expected from it.
TEST_P(ContentBadInputTest, GivesOneLocatedErrorAndNoCrash) {
    const BadCase& c = GetParam();
    // A contains B and B contains A, so loading either one would recurse without end unless the
    // loader notices the repeat.
    dir.Write("prefabs/A.prefab.json", R"({"name": "A", "children": [{"prefab": "prefabs/B"}]})");
    dir.Write("prefabs/B.prefab.json", R"({"name": "B", "children": [{"prefab": "prefabs/A"}]})");
    // C has no children on purpose: BadOverride expects the message to say so instead of listing
    // close matches.
    dir.Write("prefabs/C.prefab.json", R"({"name": "C", "components": [{"type": "TestFields"}]})");
    // D gives override paths something to miss narrowly: Deck/Left exists for Deck/Lft, and Right
    // has only a Transform where the key asks for TestFields.
    dir.Write("prefabs/D.prefab.json", R"({"name": "D", "children": [{"name": "Deck", "children": [
        {"name": "Left", "components": [{"type": "TestFields"}]}, {"name": "Right"}]}]})");
    Scene(c.scene);
    EXPECT_FALSE(Load());
    const std::string& error = world->LastLoadError();
    EXPECT_TRUE(std::regex_search(error, std::regex(c.expected))) << error;
    // The error may lie in the scene or in a prefab it uses, so either file name is accepted,
    // followed by line, column and a pointer that begins with a slash.
    EXPECT_TRUE(std::regex_search(
        error, std::regex(R"(Level\.scene\.json:\d+:\d+: /|prefabs/\w\.prefab\.json:\d+:\d+: /)")))
        << "file:line:column: /pointer form: " << error;
    // An object that is valid by itself, such as D's Deck when only an override is wrong, must not
    // survive the failed load.
    EXPECT_EQ(world->ActiveScene()->Roots().size(), 0u) << "nothing half-built is left";
}

// A "set" key containing a slash shows up in the error with ~1 in its place, the JSON Pointer
// escape, so Deck/Lft:TestFields._count is reported below /set/ as Deck~1Lft:TestFields._count; a
// plain slash would read as one more level. The values 3.5 and 0 show that numbers are not rounded
// for whole-number fields or taken as booleans. The final lambda names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContentBadInputTest,
    ::testing::Values(
        BadCase{"Malformed", "{\"objects\": [\n  {\"name\": \"A\",, }\n]}",
                R"(:2:\d+: /objects/0: malformed JSON)"},
        BadCase{"Empty", "   ", "the file is empty"},
        BadCase{"WrongType", R"({"objects": [{"components": [{"type": "TestFields", "_speed": "fast"}]}]})",
                R"(/objects/0/components/0/_speed: expected a number, found a string)"},
        BadCase{"OutOfRange", R"({"objects": [{"components": [{"type": "TestFields", "_count": 500}]}]})",
                R"(_count: 500 is outside the range 0 to 100)"},
        BadCase{"FractionForInt", R"({"objects": [{"components": [{"type": "TestFields", "_count": 3.5}]}]})",
                R"(expected a whole number)"},
        BadCase{"ElementOutOfRange",
                R"({"objects": [{"components": [{"type": "TestFields", "_values": [0, 2]}]}]})",
                R"(/_values/1: 2 is outside the range)"},
        BadCase{"UnknownField", R"({"objects": [{"components": [{"type": "TestFields", "_sped": 1}]}]})",
                R"(/_sped: unknown field '_sped' of TestFields \(closest: _speed, )"},
        BadCase{"UnknownType", R"({"objects": [{"components": [{"type": "Nope"}]}]})",
                R"(/type: unknown component type 'Nope' \(closest: \w+)"},
        BadCase{"MisspeltType", R"({"objects": [{"components": [{"type": "TestFeilds"}]}]})",
                R"(unknown component type 'TestFeilds' \(closest: TestFields, )"},
        BadCase{"MisspeltRecordField",
                R"({"objects": [{"components": [{"type": "TestFields", "_entries": [{"_lable": "a"}]}]}]})",
                R"(/_entries/0/_lable: unknown field '_lable' of TestEntry \(closest: _label, )"},
        BadCase{"UnknownEnumName",
                R"({"objects": [{"components": [{"type": "TestFields", "_mode": "Bounce"}]}]})",
                R"('Bounce' is not a value of TestMode \(one of Loop, Reverse, Stop\))"},
        BadCase{"UnknownObjectKey", R"({"objects": [{"nmae": "A"}]})",
                R"(/objects/0/nmae: unknown object key)"},
        BadCase{"UnknownLayer", R"({"objects": [{"layer": "Lava"}]})",
                R"(/objects/0/layer: unknown layer 'Lava')"},
        BadCase{"DanglingRef",
                R"({"objects": [{"components": [{"type": "TestFields", "_other": {"ref": "Ghost"}}]}]})",
                R"(/_other: no object 'Ghost')"},
        BadCase{
            "RefToMissingComponent",
            R"({"objects": [{"name": "A", "components": [{"type": "TestFields", "_peer": {"ref": "A:TestCounter"}}]}]})",
            R"(has no component TestCounter)"},
        BadCase{
            "MissingAsset",
            R"({"objects": [{"components": [{"type": "TestFields", "_vehicle": {"asset": "data/Nope"}}]}]})",
            R"(/_vehicle: no asset 'data/Nope')"},
        BadCase{"PrefabCycle", R"({"objects": [{"prefab": "prefabs/A"}]})", R"(reference cycle)"},
        BadCase{"AbsolutePath", R"({"objects": [{"prefab": "/etc/passwd"}]})",
                R"(/prefab: asset path '/etc/passwd' is absolute)"},
        BadCase{"EscapingPath", R"({"objects": [{"prefab": "../../secret"}]})",
                R"(leaves the assets folder)"},
        BadCase{"BadOverride",
                R"({"objects": [{"prefab": "prefabs/C", "set": {"Nope:TestFields._count": 1}}]})",
                R"(the prefab has no object 'Nope' \(it has no children\))"},
        BadCase{"OverrideWrongChild",
                R"({"objects": [{"prefab": "prefabs/D", "set": {"Deck/Lft:TestFields._count": 1}}]})",
                R"(/set/Deck~1Lft:TestFields\._count: override .*: the prefab has no object 'Deck/Lft' )"
                R"(\(closest: Deck/Left, )"},
        BadCase{"OverrideMissingComponent",
                R"({"objects": [{"prefab": "prefabs/D", "set": {"Deck/Right:TestFields._count": 1}}]})",
                R"('Right' has no component TestFields \(it has: Transform only\))"},
        BadCase{"OverrideUnknownComponentType",
                R"({"objects": [{"prefab": "prefabs/D", "set": {"Deck/Left:TestFeilds._count": 1}}]})",
                R"(unknown component type 'TestFeilds' \(closest: TestFields)"},
        BadCase{"OverrideUnknownField",
                R"({"objects": [{"prefab": "prefabs/D", "set": {"Deck/Left:TestFields._cont": 1}}]})",
                R"(unknown field '_cont' of TestFields \(closest: _count)"},
        BadCase{"OverrideBadValue",
                R"({"objects": [{"prefab": "prefabs/D", "set": {"Deck/Left:TestFields._count": 101}}]})",
                R"(/set/Deck~1Left:TestFields\._count: 101 is outside the range 0 to 100)"},
        BadCase{"OverrideBadPosition",
                R"({"objects": [{"prefab": "prefabs/D", "set": {"Deck/Left:Transform.position": [1, 2]}}]})",
                R"(/set/Deck~1Left:Transform\.position: expected a list of 3 numbers)"},
        BadCase{"OverrideUnknownTransformPart",
                R"({"objects": [{"prefab": "prefabs/D", "set": {"Deck:Transform.pos": [1, 2, 3]}}]})",
                R"(Transform has no property 'pos' \(use position, rotation, scale\))"},
        BadCase{"OverrideBadActive",
                R"({"objects": [{"prefab": "prefabs/D", "set": {"Deck/Right:GameObject.active": 0}}]})",
                R"(/set/Deck~1Right:GameObject\.active: expected true or false, found an integer)"},
        BadCase{
            "OverrideDanglingRef",
            R"({"objects": [{"prefab": "prefabs/D", "set": {"Deck/Left:TestFields._other": {"ref": "Deck"}}}]})",
            R"(/set/Deck~1Left:TestFields\._other: no object 'Deck')"}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return info.param.name; });

TEST_F(ContentTest, DataAssetsRejectBadValuesWithTheirFileName) {
    dir.Write("data/Bad.asset.json", "{\"type\": \"TestVehicleSO\",\n \"_price\": -5}");
    std::string error;
    EXPECT_EQ(world->Assets().LoadAsset("data/Bad", error), nullptr);
    EXPECT_NE(error.find("data/Bad.asset.json:2:12: /_price: -5 is outside the range 0 to 100000"),
              std::string::npos)
        << error;
}

} // namespace
