/*
 * Checks how per-material overrides end up as property blocks on a renderer, and what the colours,
 * floats and textures then resolve to. The fixture tests build a piece through Make, which applies
 * the entries on activation, then read the result back through the renderer and not through the
 * component. The last two tests stand outside the fixture: one validates a small content folder
 * with two deliberate mistakes, the other binds an entry by slot number where the fixture tests
 * bind by material.
 */
#include "engine/content/AssetDatabase.h"
#include "engine/content/ContentValidator.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "foundation/rendering/MaterialPropertyOverride.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>
#include <regex>

using namespace engine;
using tools::MaterialPropertyOverride;
using tools::MaterialPropertyOverridePreset;
using tools::ShaderPropertyType;
using tools::ShaderPropertyValue;
using Entry = MaterialPropertyOverride::MaterialOverride;

namespace {

ShaderPropertyValue Color(const char* name, glm::vec4 value) {
    ShaderPropertyValue v;
    v.propertyName = name;
    v.type = ShaderPropertyType::Color;
    v.colorValue = value;
    return v;
}

ShaderPropertyValue Float(const char* name, float value) {
    ShaderPropertyValue v;
    v.propertyName = name;
    v.type = ShaderPropertyType::Float;
    v.floatValue = value;
    return v;
}

// With a null material the entry has to be bound by its slot number, as the last test does.
Entry For(Material* material, std::vector<ShaderPropertyValue> values, bool active = true) {
    Entry e;
    e.isActive = active;
    e.material.Reset(material);
    e.propertyOverrides = std::move(values);
    return e;
}

const glm::vec4 RED{1, 0, 0, 1}, GREEN{0, 1, 0, 1}, BLUE{0, 0, 1, 1}, GREY{0.5f, 0.5f, 0.5f, 1};
const int BASE = Material::PropertyToId("_BaseColor");

class MaterialPropertyOverrideTest : public testing_support::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        world->CreateScene("Looks");
        for (Material* m : {&road, &line}) {
            // Grey is used by no override, so a slot that draws GREY shows its material's own
            // colour.
            m->SetColor(BASE, GREY);
        }
    }
    /// A renderer over `slots` with an override of `entries`, created (so applied) at once.
    MaterialPropertyOverride* Make(std::vector<Material*> slots, std::vector<Entry> entries) {
        GameObject* object = world->CreateObject("Piece");
        // Inactive until renderer, materials and entries are all set, so that activation applies
        // them together. An active object could run the override before it had a renderer.
        object->SetActive(false);
        // Each Make call replaces this pointer, so Drawn and the block checks refer to the newest
        // piece; earlier pieces stay in the world.
        renderer = object->AddComponent<MeshRenderer>();
        renderer->SetMaterials(std::vector<Ref<Material>>(slots.begin(), slots.end()));
        auto* o = object->AddComponent<MaterialPropertyOverride>();
        o->SetRenderer(renderer);
        o->SetMaterialOverrides(std::move(entries));
        object->SetActive(true);
        return o;
    }
    // Resolves the colour as drawing would see it: the override block's value if there is one,
    // otherwise the material's.
    glm::vec4 Drawn(int slot) const { return renderer->ResolveColor(slot, BASE); }

    Material road, line;
    MeshRenderer* renderer = nullptr;
};

TEST_F(MaterialPropertyOverrideTest, ASharedMaterialGetsOneRendererBlockAndMixedSlotsGetOneEach) {
    // Entries are matched by material, so one entry covers all three slots. As the slots share
    // that material, a single renderer-wide block is enough.
    Make({&road, &road, &road}, {For(&road, {Color("_BaseColor", RED)})});
    EXPECT_TRUE(renderer->HasPropertyBlock());
    for (int slot = 0; slot < 3; ++slot) {
        EXPECT_FALSE(renderer->HasPropertyBlock(slot)) << slot;
        EXPECT_EQ(Drawn(slot), RED) << slot;
    }

    // One slot holds another material: every slot with an active entry gets its own block, the
    // others none, and there is no renderer-wide block.
    Make({&road, &line, &road}, {For(&road, {Color("_BaseColor", BLUE)})});
    EXPECT_TRUE(renderer->HasPropertyBlock(0));
    // The line material has no entry, so slot 1 gets no block and keeps its grey.
    EXPECT_FALSE(renderer->HasPropertyBlock(1));
    EXPECT_TRUE(renderer->HasPropertyBlock(2));
    EXPECT_EQ(Drawn(0), BLUE);
    EXPECT_EQ(Drawn(1), GREY);
    EXPECT_EQ(Drawn(2), BLUE);
}

TEST_F(MaterialPropertyOverrideTest, TheFirstEntryOfAMaterialDecidesEvenWhenItIsInactive) {
    // The search stops at the first entry for the road material. That one is inactive, so the
    // active green entry behind it is never used and no block is set.
    Make({&road}, {For(&road, {Color("_BaseColor", RED)}, false), For(&road, {Color("_BaseColor", GREEN)})});
    EXPECT_FALSE(renderer->HasPropertyBlock());
    EXPECT_EQ(Drawn(0), GREY);

    Make({&road}, {For(&road, {Color("_BaseColor", GREEN)}), For(&road, {Color("_BaseColor", RED)})});
    EXPECT_EQ(Drawn(0), GREEN);
}

TEST_F(MaterialPropertyOverrideTest,
       OwnValuesWinOverThePresetAndATextureValueWithoutTextureShowsTheMaterials) {
    Texture stripes;
    road.SetTexture("_AlbedoMap", &stripes);
    MaterialPropertyOverridePreset preset;
    preset.SetPropertyOverrides(
        {Color("_BaseColor", RED), Color("_EmissionColor", GREEN), Float("_Intensity", 2)});
    // Typed as a texture but given none. Applying it must leave the material's own texture
    // visible, not replace it with an empty one.
    ShaderPropertyValue noTexture;
    noTexture.propertyName = "_AlbedoMap";
    noTexture.type = ShaderPropertyType::TexEnv;
    // The entry sets _BaseColor itself and so does the preset, while _EmissionColor and _Intensity
    // come from the preset alone. That covers both the conflict and the fall-through.
    Entry e = For(&road, {Color("_BaseColor", BLUE), noTexture});
    e.propertyOverridePreset.Reset(&preset);
    auto* o = Make({&road}, {e});

    EXPECT_EQ(Drawn(0), BLUE) << "own value over the preset's";
    EXPECT_EQ(renderer->ResolveColor(0, Material::PropertyToId("_EmissionColor")), GREEN)
        << "the preset's own";
    EXPECT_EQ(renderer->ResolveFloat(0, Material::PropertyToId("_Intensity")), 2.0f);
    EXPECT_EQ(renderer->ResolveTexture(0, Material::PropertyToId("_AlbedoMap")), &stripes);

    // The getters and setters reach only the entry's own values.
    EXPECT_EQ(o->GetColorValue("_EmissionColor"), glm::vec4(0.0f));
    // The entry has no _EmissionColor of its own, so the setter finds nothing to change: it
    // neither adds a value nor edits the preset, and the drawn colour stays green.
    o->SetColorProperty("_EmissionColor", RED);
    EXPECT_EQ(renderer->ResolveColor(0, Material::PropertyToId("_EmissionColor")), GREEN) << "not re-applied";
    // This value does belong to the entry, so it is stored and the blocks are rebuilt within the
    // call, with no step needed.
    o->SetColorProperty("_BaseColor", GREEN);
    EXPECT_EQ(o->GetColorValue("_BaseColor"), GREEN);
    EXPECT_EQ(Drawn(0), GREEN) << "re-applied";
}

TEST_F(MaterialPropertyOverrideTest, TheIndexNamesAnEntryNotASlotAndAWrongIndexIsReportedNotFollowed) {
    // Entries authored in another order than the slots: index 1 is slot 0's material.
    auto* o = Make({&road, &line},
                   {For(&line, {Color("_BaseColor", RED)}), For(&road, {Color("_BaseColor", GREEN)})});
    // Entry 1 belongs to the road material, which sits in slot 0. Were the index taken as a slot,
    // the line material in slot 1 would turn blue instead.
    o->SetColorProperty("_BaseColor", BLUE, 1);
    EXPECT_EQ(Drawn(0), BLUE);
    EXPECT_EQ(Drawn(1), RED);

    // A float written into a colour value is kept but draws nothing different.
    o->SetFloatProperty("_BaseColor", 0.25f, 1);
    EXPECT_EQ(o->GetFloatValue("_BaseColor", 1), 0.25f);
    EXPECT_EQ(Drawn(0), BLUE);

    // Two entries make 0 and 1 the valid indices. One past the end and a negative index are both
    // tried; the getter answers with zeros and the setter changes nothing.
    EXPECT_EQ(o->GetColorValue("_BaseColor", 2), glm::vec4(0.0f));
    o->SetColorProperty("_BaseColor", GREEN, -1);
    EXPECT_TRUE(logs.Contains("has no entry 2", LogLevel::Error));
    EXPECT_TRUE(logs.Contains("has no entry -1", LogLevel::Error));
    EXPECT_EQ(Drawn(0), BLUE);

    // Removes the block from the renderer, so the grey of the material shows again.
    o->ClearMaterialProperties();
    EXPECT_FALSE(renderer->HasPropertyBlock());
    EXPECT_EQ(Drawn(0), GREY);
}

TEST(MaterialPropertyOverrideContentTest,
     ANameTheShaderLacksWarnsAtItsPlaceAndASlotPastTheMaterialsFailsTheScene) {
    testing_support::TempDir dir;
    dir.Write("build.json", R"({"scenes": ["scenes/A.scene.json"]})");
    dir.Write("materials/Road.asset.json", R"({"type": "Material", "_shader": "Lit"})");
    dir.Write("data/Paint.asset.json", R"({"type": "MaterialPropertyOverridePreset", "_shader": "Lit",
  "_propertyOverrides": [
    {"propertyName": "_BaseColor", "colorValue": [1, 0, 0, 1]},
    {"propertyName": "_Glossiness", "type": "Float", "floatValue": 0.5}]})");
    // The renderer has one material, so slot 0 is the only valid one and slot 1 is just past the
    // end.
    dir.Write("scenes/A.scene.json", R"({"objects": [
 {"name": "Piece", "components": [
  {"type": "MeshRenderer", "_materials": [{"asset": "materials/Road"}]},
  {"type": "MaterialPropertyOverride", "_renderer": {"ref": "Piece:MeshRenderer"},
   "_materialOverrides": [{"isActive": true, "slot": 1, "propertyOverridePreset": {"asset": "data/Paint"}}]}]}]})");
    // The console is muted only around the validation and is switched back on before the first
    // assertion, so a failing check cannot leave it off for later tests.
    Log::SetConsoleEnabled(false);
    ContentValidation result = ValidateContent(dir.Path());
    Log::SetConsoleEnabled(true);
    // Fatal on a mismatch because both entries are indexed below. The order counts too: the
    // preset's problem comes first, then the scene's.
    ASSERT_EQ(result.problems.size(), 2u) << ::testing::PrintToString(result.problems);
    // The column is matched loosely with \d+; the line, the path within the JSON and the wording
    // are fixed.
    EXPECT_TRUE(std::regex_search(
        result.problems[0],
        std::regex(R"(Paint\.asset\.json:4:\d+: /_propertyOverrides/1/propertyName: shader )"
                   R"('Lit' has no property '_Glossiness')")))
        << result.problems[0];
    EXPECT_TRUE(std::regex_search(
        result.problems[1],
        std::regex(
            R"(A\.scene\.json:5:\d+: /objects/0/components/1/_materialOverrides/0/slot: .*slot 1 is past the )"
            R"(renderer's 1 material \(slots 0 to 0\))")))
        << result.problems[1];

    // The preset still loads with the rest of its values.
    World::Settings settings;
    settings.assetsDir = dir.Path();
    World world(settings);
    RecordingLogSink logs;
    ScopedLogSink scope(&logs);
    // Loading is more lenient than validation: the unknown name only earns a warning, and both
    // values are kept, so the count is 2.
    auto* preset = world.Assets().Load<MaterialPropertyOverridePreset>("data/Paint");
    ASSERT_NE(preset, nullptr);
    EXPECT_EQ(preset->PropertyOverrides().size(), 2u);
    EXPECT_TRUE(logs.Contains("'_Glossiness'", LogLevel::Warning));
}

TEST(MaterialPropertyOverrideContentTest, AnEntryNamingASlotTakesThatSlotsMaterial) {
    World::Settings settings;
    settings.assetsDir = CLEARWAY_ASSETS_DIR;
    World world(settings);
    world.CreateScene("S");
    Material a, b;
    GameObject* object = world.CreateObject("Piece");
    object->SetActive(false);
    auto* renderer = object->AddComponent<MeshRenderer>();
    renderer->SetMaterials({Ref<Material>(&a), Ref<Material>(&b)});
    auto* o = object->AddComponent<MaterialPropertyOverride>();
    o->SetRenderer(renderer);
    // No material is given, only slot 1, so the entry must take its material from the renderer
    // when it is applied.
    Entry e = For(nullptr, {Color("_BaseColor", RED)});
    e.slot = 1;
    o->SetMaterialOverrides({e});
    object->SetActive(true);
    // The material found through the slot is written back into the component's own entry, so later
    // matching by material works for it as well.
    EXPECT_EQ(o->MaterialOverrides()[0].material.Get(), &b);
    // The two slots hold different materials, so blocks are set per slot, and slot 0 has no entry.
    EXPECT_FALSE(renderer->HasPropertyBlock(0));
    EXPECT_EQ(renderer->ResolveColor(1, BASE), RED);
}

} // namespace
