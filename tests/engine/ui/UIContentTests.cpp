/*
 * Feeds JSON scene text through the world's scene loader and checks that the authored values
 * arrive in camera and UI components. The fixture writes the text into a temporary assets folder,
 * makes it scene 0 of the build list and loads it; the tests then look components up by type. One
 * test covers accepted values and, after a frame has run, the layout they lead to. The other
 * covers a refused value and the error text it leaves in the world.
 */
#include "engine/camera/Camera.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/WorldText.h"
#include "support/InputTestWorld.h"

namespace {

// Every camera and UI type loads from content with its authored field names.
class UIContentTest : public testing_support::InputTestWorld {
protected:
    // Points the world's content at the temporary folder, so the scene that Load writes is found
    // by its relative path.
    std::string AssetsDir() const override { return dir.Path(); }
    // The objects start on the same line as the opening brace, so line numbers in load errors
    // equal those of the raw string passed in. When this returns false, the reason is in
    // LastLoadError.
    bool Load(const std::string& objects) {
        dir.Write("scenes/s.scene.json", "{\"objects\": [" + objects + "]}");
        world->SetBuildList({"scenes/s.scene.json"});
        return world->LoadSceneImmediate(0);
    }
    // Returns the first T in the world's visiting order, or null when there is none. Later matches
    // are ignored, so a scene with two components of a type yields just one of them.
    template <class T> T* Find() {
        T* found = nullptr;
        world->ForEachObject([&](engine::GameObject& o) {
            if (!found) {
                found = o.GetComponent<T>();
            }
        });
        return found;
    }
    testing_support::TempDir dir;
};

TEST_F(UIContentTest, AuthoredFieldsLoad) {
    // An assertion rather than an expectation, because the lines below dereference what Find
    // returns.
    ASSERT_TRUE(Load(R"(
        {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera", "_fieldOfView": 40,
            "_orthographic": true, "_orthographicSize": 7, "_viewport": [0, 0.5, 1, 0.5], "_depth": 2,
            "_cullingMask": ["Default", "UI"], "_clearFlags": "SolidColor", "_clearColor": [0.1, 0.2, 0.3, 1]}]},
        {"name": "Target"},
        {"name": "Vcam", "components": [{"type": "VirtualCamera", "_priority": 30, "_follow": {"ref": "Target"},
            "_followOffset": [0, 3, -6], "_damping": [0.2, 0.2, 0.4], "_amplitudeGain": 2}]},
        {"name": "Label", "components": [{"type": "WorldText", "_text": "Fee", "_size": 0.5,
            "_alignment": "LowerRight"}]},
        {"name": "Canvas", "components": [{"type": "Canvas", "_sortingOrder": 3, "_matchWidthOrHeight": 1}],
         "children": [
            {"name": "Bar", "components": [
                {"type": "RectTransform", "_anchorMin": [0, 1], "_anchorMax": [1, 1], "_pivot": [0.5, 1],
                 "_anchoredPosition": [0, -10], "_sizeDelta": [-20, 80]},
                {"type": "Image", "_sprite": "textures/ui/bar", "_type": "Filled", "_fillMethod": "Horizontal",
                 "_fillAmount": 0.4, "_color": [1, 0, 0, 0.5], "_raycastTarget": false,
                 "_material": "materials/ui/Glow"},
                {"type": "Outline", "_effectColor": [0, 0, 0, 1], "_effectDistance": [2, -2]},
                {"type": "Slider", "_minValue": 1, "_maxValue": 5, "_value": 9, "_wholeNumbers": true,
                 "_fillRect": {"ref": "Canvas/Bar/Fill"}}],
             "children": [{"name": "Fill", "components": [{"type": "RectTransform"}]}]},
            {"name": "Title", "components": [{"type": "Text", "_text": "Level - 3", "_fontSize": 64,
                "_alignment": "MiddleCenter", "_font": "DejaVuSans-Bold"}]},
            {"name": "Go", "components": [{"type": "Image"}, {"type": "Button", "_interactable": false,
                "_transition": "SpriteSwap", "_pressedSprite": "textures/ui/go_down"}]}
         ]}
    )")) << world->LastLoadError();

    auto* cam = Find<engine::Camera>();
    EXPECT_EQ(engine::Camera::Main(), cam);
    EXPECT_TRUE(cam->Orthographic());
    EXPECT_EQ(cam->OrthographicSize(), 7.0f);
    EXPECT_EQ(cam->Viewport(), glm::vec4(0, 0.5f, 1, 0.5f));
    EXPECT_EQ(cam->ClearFlags(), engine::CameraClearFlags::SolidColor);
    // Layer names become bits: Default is bit 0 and UI is bit 5, which gives 1 + 32 = 33.
    EXPECT_EQ(cam->CullingMask().value, (1u << 0) | (1u << 5));
    auto* vcam = Find<engine::VirtualCamera>();
    // The reference is written as a name in the scene and has become a pointer to the Target
    // object by the time loading ends.
    ASSERT_NE(vcam->Follow(), nullptr);
    EXPECT_EQ(vcam->Follow()->GetGameObject().Name(), "Target");
    EXPECT_EQ(vcam->Damping().z, 0.4f);
    EXPECT_EQ(Find<engine::WorldText>()->Alignment(), engine::TextAnchor::LowerRight);

    // Bar and Go both carry an Image. The values expected here are Bar's, so the test relies on
    // Bar being visited first.
    auto* image = Find<engine::Image>();
    EXPECT_EQ(image->Type(), engine::ImageType::Filled);
    EXPECT_EQ(image->GetFillMethod(), engine::FillMethod::Horizontal);
    EXPECT_FLOAT_EQ(image->FillAmount(), 0.4f);
    EXPECT_FALSE(image->RaycastTarget());
    EXPECT_EQ(image->Material(), "materials/ui/Glow");
    EXPECT_EQ(Find<engine::Outline>()->EffectDistance(), glm::vec2(2, -2));
    auto* slider = Find<engine::Slider>();
    EXPECT_EQ(slider->Value(), 5.0f); // clamped into the authored range on creation
    auto* text = Find<engine::Text>();
    EXPECT_EQ(text->GetText(), "Level - 3");
    EXPECT_EQ(text->FontSize(), 64);
    EXPECT_FALSE(Find<engine::Button>()->Interactable());

    // The bar spans the top of the canvas, 10 units margin either side and 10 from the top.
    Step();
    auto* bar = image->GetRectTransform();
    const float s = Find<engine::Canvas>()->ScaleFactor();
    // Screen y grows upwards, and the bar's pivot is its top edge, hung from the canvas's top. At
    // a scale of 1 the top lies at 1920 - 10 = 1910, and the width between the side anchors is
    // 1080 - 20 = 1060.
    EXPECT_NEAR(bar->ScreenMax().y, 1920 - 10 * s, 1e-3f);
    EXPECT_NEAR(bar->ScreenSize().x, 1080 - 20 * s, 1e-3f);
    EXPECT_EQ(slider->GetComponent<engine::RectTransform>(), bar);
}

TEST_F(UIContentTest, OutOfRangeValuesAreRefusedWithTheirLocation) {
    // The loader refuses the whole scene for a fill amount of 1.5, whereas SetFillAmount clamps
    // the same kind of value.
    EXPECT_FALSE(Load(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Bar", "components": [{"type": "Image", "_fillAmount": 1.5}]}]})"));
    EXPECT_NE(world->LastLoadError().find("_fillAmount"), std::string::npos) << world->LastLoadError();
    // Bar is on the second line of the raw string. A line break added in front of the objects by
    // Load would shift this number.
    EXPECT_NE(world->LastLoadError().find("s.scene.json:2:"), std::string::npos) << world->LastLoadError();
}

} // namespace
