/*
 * Checks how a renderer arrives at the value it draws with, and how materials are read from JSON.
 * Property names become integer ids, and a lookup goes from the slot's block to the renderer-wide
 * block to the slot's material. The first fixture builds one shared material in code and hands it
 * to renderers, so the tests can tell overrides, instance copies and the shared object apart by
 * colour. The second fixture has no world: it writes asset files to a temporary folder and loads
 * them through a database rooted there.
 */
#include "engine/content/AssetDatabase.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "support/TestWorld.h"

#include <memory>

using namespace engine;

namespace {

// These ids are requested during static initialisation, so the name table behind PropertyToId has
// to work before main starts.
const int BASE_COLOR = Material::PropertyToId("_BaseColor");
const int INTENSITY = Material::PropertyToId("_Intensity");
const int ALBEDO_MAP = Material::PropertyToId("_AlbedoMap");

const glm::vec4 RED{1, 0, 0, 1};
const glm::vec4 GREEN{0, 1, 0, 1};
const glm::vec4 BLUE{0, 0, 1, 1};

class MaterialTest : public testing_support::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        world->CreateScene("T");
        auto material = std::make_unique<Material>();
        material->SetColor(BASE_COLOR, RED);
        material->SetFloat(INTENSITY, 2.0f);
        // Taken before the move below, which leaves the unique_ptr empty. From then on the
        // database owns the material and this raw pointer stays valid only while the asset does.
        shared = material.get();
        world->Assets().AddAsset("materials/Body", std::move(material));
    }
    // Fills every slot with the same material, so a slot without overrides resolves to RED and
    // 2.0. The default of two slots lets a test change one and use the other as the control.
    MeshRenderer* MakeRenderer(const std::string& name, int slots = 2) {
        auto* r = world->CreateObject(name)->AddComponent<MeshRenderer>();
        r->SetMaterials(std::vector<Ref<Material>>(slots, Ref<Material>(shared)));
        return r;
    }
    Material* shared = nullptr;
};

TEST(MaterialIds, PropertyToIdIsStableAndRoundTrips) {
    int a = Material::PropertyToId("_SomeTestProperty");
    int b = Material::PropertyToId("_OtherTestProperty");
    EXPECT_NE(a, b);
    EXPECT_GT(a, 0) << "0 never names a property";
    EXPECT_EQ(Material::PropertyToId("_SomeTestProperty"), a);
    EXPECT_EQ(Material::IdToName(a), "_SomeTestProperty");
    EXPECT_EQ(Material::IdToName(0), "");
    // An id far beyond those handed out here must read as unknown, with the same empty name as id
    // 0, instead of indexing past the table.
    EXPECT_EQ(Material::IdToName(1 << 28), "");
}

// Builds the three layers one at a time. With GREEN on the whole renderer and BLUE on slot 1, slot
// 0 resolves to GREEN and slot 1 to BLUE, while the intensity, which neither block holds, still
// comes from the material.
TEST_F(MaterialTest, SlotBlockOverridesRendererBlockOverridesMaterial) {
    MeshRenderer* r = MakeRenderer("car");
    EXPECT_EQ(r->ResolveColor(0, BASE_COLOR), RED);

    MaterialPropertyBlock wide;
    wide.SetColor(BASE_COLOR, GREEN);
    r->SetPropertyBlock(wide);
    MaterialPropertyBlock slot1;
    slot1.SetColor(BASE_COLOR, BLUE);
    r->SetPropertyBlock(slot1, 1);

    EXPECT_EQ(r->ResolveColor(0, BASE_COLOR), GREEN) << "slot 0 has no block of its own";
    EXPECT_EQ(r->ResolveColor(1, BASE_COLOR), BLUE);
    EXPECT_FLOAT_EQ(r->ResolveFloat(1, INTENSITY), 2.0f) << "a block overrides only what it holds";
    EXPECT_TRUE(r->HasPropertyBlock(1));
    // The renderer-wide block colours slot 0 but does not count as a block of that slot.
    EXPECT_FALSE(r->HasPropertyBlock(0));
    EXPECT_EQ(shared->GetColor(BASE_COLOR), RED) << "blocks never change the material";

    // The renderer keeps its own copy: changing the caller's block afterwards does nothing.
    wide.SetColor(BASE_COLOR, BLUE);
    EXPECT_EQ(r->ResolveColor(0, BASE_COLOR), GREEN);

    MaterialPropertyBlock read;
    r->GetPropertyBlock(read, 1);
    EXPECT_EQ(read.GetColor(BASE_COLOR), BLUE);
    // The block still holds BLUE from the previous read, so this proves that reading a slot
    // without overrides empties the target instead of merging into it.
    r->GetPropertyBlock(read, 0);
    EXPECT_TRUE(read.IsEmpty());

    // An empty block removes the overrides.
    r->SetPropertyBlock(MaterialPropertyBlock{}, 1);
    // Both layers have to go: with slot 1 cleared alone, the GREEN of the renderer-wide block
    // would show through there.
    r->SetPropertyBlock(MaterialPropertyBlock{});
    EXPECT_FALSE(r->HasPropertyBlock());
    EXPECT_EQ(r->ResolveColor(1, BASE_COLOR), RED);
}

TEST_F(MaterialTest, OutOfRangeSlotIsRefusedWithAWarning) {
    MeshRenderer* r = MakeRenderer("car");
    MaterialPropertyBlock b;
    b.SetColor(BASE_COLOR, GREEN);
    // These are the nearest bad values on both sides, as valid slots run from 0 to MAX_SLOTS - 1.
    // A refused call must store nothing, neither on a slot nor on the whole renderer.
    r->SetPropertyBlock(b, -1);
    r->SetPropertyBlock(b, MeshRenderer::MAX_SLOTS);
    EXPECT_FALSE(r->HasPropertyBlock());
    EXPECT_TRUE(logs.Contains("material slot -1 is out of range", LogLevel::Warning));
    // Unset properties fall back like a material does; a slot past the materials has none.
    EXPECT_EQ(r->ResolveColor(5, BASE_COLOR), glm::vec4(1.0f));
    // Slot 0 does have a material, but no texture was set on it, so the fallback here is null.
    EXPECT_EQ(r->ResolveTexture(0, ALBEDO_MAP), nullptr);
}

// Instance materials are made on demand, and this follows one from creation through editing to
// copying. Slot 1 of the first renderer is edited; its slot 0, the second renderer and the shared
// asset serve as controls that must stay RED.
TEST_F(MaterialTest, InstanceMaterialsAreTheRenderersOwnCopies) {
    MeshRenderer* a = MakeRenderer("a");
    MeshRenderer* b = MakeRenderer("b");
    EXPECT_FALSE(a->HasInstanceMaterials());

    Material* own = a->GetInstanceMaterial(1);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, shared);
    // A repeated call has to return the same pointer, or edits made through the first one would be
    // lost.
    EXPECT_EQ(a->GetInstanceMaterial(1), own) << "made once";
    EXPECT_EQ(a->GetInstanceMaterials().size(), 2u);
    EXPECT_EQ(own->GetColor(BASE_COLOR), RED) << "a copy starts with the shared values";

    own->SetColor(BASE_COLOR, GREEN);
    EXPECT_EQ(a->ResolveColor(1, BASE_COLOR), GREEN);
    EXPECT_EQ(a->ResolveColor(0, BASE_COLOR), RED) << "each slot has its own copy";
    EXPECT_EQ(shared->GetColor(BASE_COLOR), RED);
    EXPECT_EQ(b->ResolveColor(1, BASE_COLOR), RED) << "other renderers keep the shared material";
    // The shared reference survives the instancing, so the original can still be reached after a
    // slot has its own copy.
    EXPECT_EQ(a->GetSharedMaterial(1), shared);

    // A copy of the object gets copies of the copies, not the shared asset.
    GameObject* copy = Instantiate(a->GetGameObject());
    auto* copyRenderer = copy->GetComponent<MeshRenderer>();
    EXPECT_EQ(copyRenderer->ResolveColor(1, BASE_COLOR), GREEN);
    // The colour matched above while the pointer differs here: the copied object took over the
    // edited values in a material of its own.
    EXPECT_NE(copyRenderer->GetInstanceMaterial(1), own);
}

// No instance material was made here, so the copy carries the block over and goes on pointing at
// the same shared material.
TEST_F(MaterialTest, CopiesKeepPropertyBlocks) {
    MeshRenderer* r = MakeRenderer("a");
    MaterialPropertyBlock b;
    b.SetColor(BASE_COLOR, BLUE);
    r->SetPropertyBlock(b, 0);
    GameObject* copy = Instantiate(r->GetGameObject());
    EXPECT_EQ(copy->GetComponent<MeshRenderer>()->ResolveColor(0, BASE_COLOR), BLUE);
    EXPECT_EQ(copy->GetComponent<MeshRenderer>()->GetSharedMaterial(0), shared);
}

class MaterialContentTest : public ::testing::Test {
protected:
    testing_support::TempDir dir;
    // Must stay below the folder: members are constructed in declaration order, and this
    // initialiser reads the folder's path. Destruction runs in reverse, so the database goes
    // first.
    AssetDatabase db{dir.Path()};
};

TEST_F(MaterialContentTest, LoadsShaderAndPropertyLists) {
    dir.Write("textures/road.asset.json",
              R"({"type": "Texture", "_procedural": "solid", "_width": 2, "_height": 2})");
    dir.Write("materials/Road.asset.json", R"({"type": "Material", "_shader": "ScrollingTexture",
        "_floats": [{"name": "_Intensity", "value": 2.5}],
        "_colors": [{"name": "_BaseColor", "value": [1, 0, 0]}],
        "_vectors": [{"name": "_Speed", "value": [0, 1, 0, 0]}],
        "_textures": [{"name": "_AlbedoMap", "value": {"asset": "textures/road"}}]})");
    std::string error;
    // The texture has not been loaded at this point, so loading the material has to resolve the
    // reference to it.
    auto* m = dynamic_cast<Material*>(db.LoadDataAsset("materials/Road", error));
    ASSERT_NE(m, nullptr) << error;
    EXPECT_EQ(m->Shader(), "ScrollingTexture");
    EXPECT_FLOAT_EQ(m->GetFloat(INTENSITY), 2.5f);
    EXPECT_EQ(m->GetColor(BASE_COLOR), RED) << "alpha defaults to 1";
    EXPECT_EQ(m->GetVector(Material::PropertyToId("_Speed")), glm::vec4(0, 1, 0, 0));
    // Asking for the texture by path must give the very object the material refers to, which works
    // only if the database keeps one instance per path.
    auto* road = dynamic_cast<Texture*>(db.LoadDataAsset("textures/road", error));
    EXPECT_EQ(m->GetTexture(ALBEDO_MAP), road);
    // One float, one colour, one vector and one texture: the four lists end up in a single set of
    // properties. That is also why a name used in two lists is refused in the next test.
    EXPECT_EQ(m->Properties().size(), 4u);
}

TEST_F(MaterialContentTest, BadMaterialsAreRefusedAtTheFaultyValue) {
    struct Case {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"type": "Material", "_shader": "Glossy"})", "unknown shader 'Glossy'"},
        {R"({"type": "Material", "_floats": [{"name": "_A", "value": 1}],
             "_colors": [{"name": "_A", "value": [1, 1, 1]}]})",
         "property '_A' is set twice"},
        {R"({"type": "Material", "_floats": [{"value": 1}]})", "a property needs a name"},
        {R"({"type": "Material", "_textures": [{"name": "_AlbedoMap", "value": {"asset": "textures/none"}}]})",
         "no asset 'textures/none'"},
    };
    for (const Case& c : cases) {
        dir.Write("materials/Bad.asset.json", c.json);
        // Each round rewrites the same path, so whatever the database kept from the round before
        // must not answer for the new file.
        db.Clear();
        std::string error;
        EXPECT_EQ(db.LoadDataAsset("materials/Bad", error), nullptr) << c.json;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // The file name followed by a colon shows that the message says where the fault is, not
        // just what it is.
        EXPECT_NE(error.find("Bad.asset.json:"), std::string::npos) << error;
    }
}

} // namespace
