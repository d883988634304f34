#include "engine/tween/TweenRunner.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "engine/ui/WorldText.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

class UITweensTest : public testing_support::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        world->AddSubsystem<TweenRunner>();
        world->CreateScene("UI");
    }
};

TEST_F(UITweensTest, FadesKeepTheColourAndFillsReachTheirAmount) {
    auto* image = world->CreateObject("Image")->AddComponent<Image>();
    image->SetColor({0.2f, 0.4f, 0.6f, 0.0f});
    auto* text = world->CreateObject("Text")->AddComponent<Text>();
    auto* label = world->CreateObject("Label")->AddComponent<WorldText>();
    UITweens::Fade(*image, 1.0f, 0.5f).SetEase(Ease::Linear);
    UITweens::Fade(*text, 0.0f, 0.5f);
    UITweens::Fade(*label, 0.25f, 0.5f);
    UITweens::Fill(*image, 0.3f, 0.5f);
    StepSeconds(0.25);
    EXPECT_NEAR(image->Color().a, 0.5f, 0.02f);
    StepSeconds(0.3);
    EXPECT_EQ(image->Color(), glm::vec4(0.2f, 0.4f, 0.6f, 1.0f)) << "only alpha changes";
    EXPECT_FLOAT_EQ(text->Color().a, 0.0f);
    EXPECT_FLOAT_EQ(label->Color().a, 0.25f);
    EXPECT_FLOAT_EQ(image->FillAmount(), 0.3f);
}

} // namespace
