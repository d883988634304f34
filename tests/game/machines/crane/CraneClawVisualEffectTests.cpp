/*
 * Checks the fan of rays under the crane's claw by stepping a small world and reading back the
 * fan's points, its mesh and the colour on its renderer. A test places boxes below the origin
 * where it needs them, builds a fan with MakeFan and steps a frame so that the rays are cast and
 * the mesh filled, then asserts. The index checks rest on one layout: ray k starts at entry 2k and
 * ends at 2k + 1. Points are in world space, vertices in the fan's own space.
 */
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/machines/crane/CraneClawVisualEffect.h"
#include "support/GameTestWorld.h"

#include <vector>

using namespace engine;
using namespace game;

namespace {

/// A fan at the origin pointing down, eight rays on a ring of radius 1.
class CraneFanTest : public testing_support::GameTestWorld {
protected:
    void SetUp() override {
        GameTestWorld::SetUp();
        world->CreateScene("Level");
    }
    // The object stays inactive until the fan has its direction, ray count, filter and renderer,
    // so activation finds them set. The filter and renderer are also kept in the fixture, and a
    // second call replaces both pointers.
    CraneClawVisualEffect* MakeFan(int rays = 8) {
        GameObject* object = world->CreateObject("Fan");
        object->SetActive(false);
        filter = object->AddComponent<MeshFilter>();
        renderer = object->AddComponent<MeshRenderer>();
        auto* fan = object->AddComponent<CraneClawVisualEffect>();
        fan->_effectDirection = CraneClawVisualEffect::EffectDirection::Down;
        fan->_meshResolution = rays;
        fan->_viewMeshFilter = filter;
        fan->_viewMeshRenderer = renderer;
        object->SetActive(true);
        return fan;
    }
    GameObject* Box(const char* name, const glm::vec3& at, const glm::vec3& size) {
        GameObject* box = world->CreateObject(name);
        box->GetTransform().SetPosition(at);
        box->AddComponent<BoxCollider>()->SetSize(size);
        return box;
    }
    glm::vec4 RendererColor() const {
        return renderer->ResolveColor(0, Material::PropertyToId("_BaseColor"));
    }

    MeshFilter* filter = nullptr;
    MeshRenderer* renderer = nullptr;
};

void ExpectNear(const glm::vec3& a, const glm::vec3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

// Eight rays give 16 vertices and 8 strips of two triangles, 8 * 6 = 48 indices. Strip k uses
// vertices 2k to 2k + 3: k = 6 gives 12 to 15, and for k = 7 the next ray is ray 0, so 16 and 17
// become 0 and 1.
TEST_F(CraneFanTest, TheFanIsARingOfRaysToTheGroundStitchedIntoStrips) {
    Box("Ground", {0, -3.5f, 0}, {20, 1, 20}); // top at y = -3
    CraneClawVisualEffect* fan = MakeFan();
    Step();
    const Mesh* mesh = fan->ViewMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(filter->GetMesh(), mesh) << "handed to the mesh holder";
    ASSERT_EQ(mesh->Vertices().size(), 16u);
    for (size_t i = 0; i < 16; ++i) {
        EXPECT_NEAR(mesh->Vertices()[i].y, i % 2 == 0 ? 0.0f : -3.0f, 1e-4f) << "vertex " << i;
    }
    ExpectNear(mesh->Vertices()[0], {0, 0, 1}, "ray 0 starts on the +Z side");
    // Rays are 45° apart, so ray 2 lies a quarter turn from ray 0.
    ExpectNear(mesh->Vertices()[4], {1, 0, 0}, "ray 2 starts on the +X side");
    ExpectNear(mesh->Vertices()[5], {1, -3, 0}, "and ends on the ground below");
    const std::vector<uint32_t>& idx = mesh->Indices(0);
    ASSERT_EQ(idx.size(), 48u);
    EXPECT_EQ(std::vector<uint32_t>(idx.begin(), idx.begin() + 6), (std::vector<uint32_t>{3, 0, 1, 2, 0, 3}));
    EXPECT_EQ(std::vector<uint32_t>(idx.begin() + 36, idx.begin() + 42),
              (std::vector<uint32_t>{15, 12, 13, 14, 12, 15}));
    EXPECT_EQ(std::vector<uint32_t>(idx.begin() + 42, idx.end()),
              (std::vector<uint32_t>{1, 14, 15, 0, 14, 1}))
        << "the ring closes between the last ray and the first";
    EXPECT_EQ(mesh->Normals().size(), 16u);
}

TEST_F(CraneFanTest, RaysEndAtTheirHitHoweverFarOrAtTheirLengthWhenNothingIsThere) {
    struct Case {
        const char* what;
        float groundTop; // NAN: no ground
        float endY;
    };
    // The second ground is a box centred at -30.5 and 1 high, three times deeper than the 10-unit
    // length seen in the first case. A ray cut off at its length would end at -10 here as well.
    for (Case c : {Case{"nothing below: the ray's length", NAN, -10.0f},
                   Case{"a hit farther than the length is still the end", -30.0f, -30.0f}}) {
        SCOPED_TRACE(c.what);
        world->CreateScene("Level");
        if (!std::isnan(c.groundTop)) {
            Box("Ground", {0, c.groundTop - 0.5f, 0}, {20, 1, 20});
        }
        CraneClawVisualEffect* fan = MakeFan();
        Step();
        for (size_t i = 1; i < fan->Points().size(); i += 2) {
            EXPECT_NEAR(fan->Points()[i].y, c.endY, 1e-3f) << "end of ray " << i / 2;
        }
    }
}

TEST_F(CraneFanTest, AnObjectInTheFanShortensOnlyTheRaysThatHitItAndIsFollowedEveryFrame) {
    Box("Ground", {0, -3.5f, 0}, {20, 1, 20});
    // The crate spans x 0.75 to 1.25 and z -0.25 to 0.25, while the neighbouring rays 1 and 3
    // stand at about x 0.71, z ±0.71 and pass it by.
    GameObject* crate = Box("Crate", {1, -1.5f, 0}, {0.5f, 1, 0.5f}); // under ray 2 only, top at -1
    CraneClawVisualEffect* fan = MakeFan();
    Step();
    for (size_t k = 0; k < 8; ++k) {
        EXPECT_NEAR(fan->Points()[2 * k + 1].y, k == 2 ? -1.0f : -3.0f, 1e-3f) << "ray " << k;
    }
    crate->GetTransform().SetPosition({-1, -1.5f, 0}); // under ray 6 now
    Step();
    // Entry 5 is the end of ray 2 and entry 13 the end of ray 6, by 2k + 1.
    EXPECT_NEAR(fan->Points()[5].y, -3.0f, 1e-3f);
    EXPECT_NEAR(fan->Points()[13].y, -1.0f, 1e-3f);
}

TEST_F(CraneFanTest, OneRayGivesTwoVerticesAndNoVisibleSurface) {
    CraneClawVisualEffect* fan = MakeFan(1);
    Step();
    EXPECT_EQ(fan->ViewMesh()->Vertices().size(), 2u);
    // The one strip wraps onto its own ray, so each triangle names a vertex twice and has no area.
    EXPECT_EQ(fan->ViewMesh()->Indices(0), (std::vector<uint32_t>{1, 0, 1, 0, 0, 1}));
}

TEST_F(CraneFanTest, TurningAfterTheFirstFrameMovesTheRingButKeepsTheRaysDirection) {
    CraneClawVisualEffect* fan = MakeFan();
    Step();
    fan->GetTransform().SetPosition({5, 2, 0});
    fan->GetTransform().SetEulerAngles({0, 0, 90}); // its down axis now points along the world's +X
    Step();
    ExpectNear(fan->RayDirection(), {0, -1, 0}, "fixed on the first frame");
    ExpectNear(fan->Points()[0], {5, 2, 1}, "the ring stays flat around the new position");
    // From y 2 the 10-unit ray reaches -8; a ray that followed the turned axis would end at x 15
    // instead.
    ExpectNear(fan->Points()[1], {5, -8, 1}, "and its rays still point down");
    // The vertices are in the turned object's own space.
    ExpectNear(fan->GetTransform().TransformPoint(fan->ViewMesh()->Vertices()[1]), {5, -8, 1}, "vertex");
}

TEST_F(CraneFanTest, TheColourFollowsTheStateAndOnlyAChangeTouchesTheRenderer) {
    CraneClawVisualEffect* fan = MakeFan();
    fan->_selectionColor = {0, 1, 0, 0.5f};
    fan->_deselectionColor = {1, 1, 1, 0.2f};
    Step();
    EXPECT_EQ(fan->CurrentEffectState(), CraneClawVisualEffect::EffectState::Deselected);
    EXPECT_EQ(RendererColor(), fan->_deselectionColor) << "deselected from the first frame";
    fan->ChangeColorToSelected();
    EXPECT_EQ(RendererColor(), fan->_selectionColor);
    renderer->SetPropertyBlock(MaterialPropertyBlock{}); // what a second call would have to restore
    fan->ChangeColorToSelected();
    EXPECT_FALSE(renderer->HasPropertyBlock()) << "already selected: the renderer is not touched";
    fan->ChangeColorToDeselected();
    EXPECT_EQ(RendererColor(), fan->_deselectionColor);
    // The fan's own block holds the new colour too, though the renderer's block was emptied from
    // outside in between.
    EXPECT_EQ(fan->Mpb().GetColor(Material::PropertyToId("_BaseColor")), fan->_deselectionColor);
}

} // namespace
