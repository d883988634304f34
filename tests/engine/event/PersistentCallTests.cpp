/*
 * Loads a scene whose button names methods to call, taps the button and checks that the methods
 * ran on the target component. The methods are registered by name below, and the scene file refers
 * to them with a target and a method string. Load writes such a scene into a temporary folder with
 * the given click list spliced in, then loads it at once. A name or target that cannot be resolved
 * has to fail the load itself, not the later click.
 */
#include "engine/event/MethodRegistry.h"
#include "engine/event/PersistentCall.h"
#include "engine/ui/Button.h"
#include "support/InputTestWorld.h"

namespace panel_probe {

// A panel with operations that buttons call by name.
struct PanelBase : engine::Component {
    int closes = 0;
    void Close() { ++closes; }
};
struct LevelPanel : PanelBase {
    int loads = 0;
    void LoadNextScene() { ++loads; }
    // Names the base class, so that Close, registered for PanelBase, can also be called on a
    // LevelPanel.
    static void Reflect(engine::TypeBuilder<LevelPanel>& t) { t.Base<PanelBase>(); }
};
CLEARWAY_REGISTER(PanelBase);
CLEARWAY_REGISTER(LevelPanel);
CLEARWAY_REGISTER_METHOD(PanelBase, Close);
CLEARWAY_REGISTER_METHOD(LevelPanel, LoadNextScene);

} // namespace panel_probe

namespace {

class PersistentCallTest : public testing_support::InputTestWorld {
protected:
    // The world reads its assets from the temporary folder, where Load puts the scene.
    std::string AssetsDir() const override { return dir.Path(); }
    // Pass expectOk as false when the load is meant to fail; otherwise a failure is recorded here
    // together with the load error. onClick must be a complete JSON list, since it is pasted into
    // the text unchecked.
    bool Load(const std::string& onClick, bool expectOk = true) {
        dir.Write("scenes/ui.scene.json", R"({"objects": [
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                {"name": "Next", "components": [
                    {"type": "RectTransform", "_sizeDelta": [300, 100]},
                    {"type": "Image"},
                    {"type": "Button", "_onClick": )" +
                                              onClick + R"(}
                ]}
            ]},
            {"name": "Panel", "components": [{"type": "LevelPanel"}]}
        ]})");
        world->SetBuildList({"scenes/ui.scene.json"});
        bool ok = world->LoadSceneImmediate(0);
        if (!ok && expectOk) {
            ADD_FAILURE() << world->LastLoadError();
        }
        return ok;
    }
    // Searches the live world on each call, so it returns null once the scene is gone or was never
    // built.
    panel_probe::LevelPanel* Panel() {
        panel_probe::LevelPanel* found = nullptr;
        world->ForEachObject([&](engine::GameObject& o) {
            if (auto* p = o.GetComponent<panel_probe::LevelPanel>()) {
                found = p;
            }
        });
        return found;
    }
    testing_support::TempDir dir;
};

TEST_F(PersistentCallTest, AuthoredClickCallsNamedMethodsInOrderIncludingInheritedOnes) {
    // The first target names the component, the second only the object; Close is found in both the
    // derived and the inherited methods of what is there.
    ASSERT_TRUE(Load(R"([{"target": {"ref": "Panel:LevelPanel"}, "method": "LoadNextScene"},
                         {"target": {"ref": "Panel"}, "method": "Close"}])"))
        << world->LastLoadError();
    EXPECT_FALSE(logs.Contains("method"));
    // The middle of a 1080 by 1920 screen. The button has a size but no position of its own and
    // has to lie under this point.
    Tap({540, 960});
    ASSERT_NE(Panel(), nullptr);
    EXPECT_EQ(Panel()->loads, 1);
    EXPECT_EQ(Panel()->closes, 1);
}

TEST_F(PersistentCallTest, UnknownMethodOrMissingTargetFailsTheLoadWithItsPlace) {
    struct Case {
        const char* onClick;
        const char* message;
    };
    // 6:21 is the line and column of the Button's brace in the text written by Load, so changing
    // the layout there changes this message. _onClick[1] is the second call; the first is valid.
    for (const Case& c : {Case{R"([{"target": {"ref": "Panel:LevelPanel"}, "method": "LoadNextScene"},
                                    {"target": {"ref": "Panel:LevelPanel"}, "method": "LoadNextScen"}])",
                               "ui.scene.json:6:21: /objects/0/children/0/components/2: 'Next': Button: "
                               "_onClick[1]: LevelPanel on "
                               "'Panel' has no method \"LoadNextScen\" (callable: LoadNextScene, Close)"},
                          Case{R"([{"method": "LoadNextScene"}])",
                               "_onClick[0]: the target of \"LoadNextScene\" is missing"}}) {
        SCOPED_TRACE(c.onClick);
        EXPECT_FALSE(Load(c.onClick, false));
        EXPECT_NE(world->LastLoadError().find(c.message), std::string::npos) << world->LastLoadError();
        // The Panel object has no error of its own, yet it must not survive a load that failed
        // elsewhere.
        EXPECT_EQ(Panel(), nullptr) << "nothing of the broken scene is left";
    }
}

} // namespace
