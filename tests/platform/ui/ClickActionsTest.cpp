/*
 * Checks that a list of click actions, each bound to a scene object, copes with changes to the
 * list and to those objects. One test destroys bound objects between invocations, one adds an
 * action from inside a running one, and one offers an empty action. The scene runner's frames free
 * what was destroyed.
 */
#include "platform/render/RenderTestSupport.h"
#include "platform/ui/ClickActions.h"

#include "support/SceneRunner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Platform {
namespace {

/// Counts its greetings outside itself, so the count can be read once it is freed.
class Greeter : public Component {
public:
    explicit Greeter(int& greetings_) : greetings(greetings_) {}
    void Greet() { ++greetings; }

private:
    int& greetings;
};

TEST(ClickActions, RunInBindingOrderAndSkipActionsWhoseObjectIsDestroyed) {
    TestSupport::SceneRunner runner;
    Scene& scene = runner.GetScene();
    SceneObject& screen = scene.CreateObject("screen");
    SceneObject& popup = scene.CreateObject("popup");
    int greetings = 0;
    Greeter& greeter = screen.AddComponent<Greeter>(greetings);
    std::vector<std::string> calls;

    ClickActions onClick;
    onClick.Add(screen, [&] { calls.push_back("screen"); });
    onClick.Add(popup, [&] { calls.push_back("popup"); });
    onClick.Add<&Greeter::Greet>(greeter);
    onClick.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"screen", "popup"}));
    EXPECT_EQ(greetings, 1);

    calls.clear();
    scene.Destroy(popup);
    onClick.Invoke();  // destroyed, waiting for the end of the frame
    runner.RunFrames(1);
    onClick.Invoke();  // freed
    // Popup stayed silent both before and after it was freed, while screen's two bindings ran in
    // both passes, taking greetings from 1 to 3. The count is still 3 because the dead binding
    // keeps its place.
    EXPECT_EQ(calls, (std::vector<std::string>{"screen", "screen"}));
    EXPECT_EQ(greetings, 3);
    EXPECT_EQ(onClick.GetCount(), 3);

    // The greeter is a component of this object, so both remaining live bindings end together.
    scene.Destroy(screen);
    runner.RunFrames(1);
    onClick.Invoke();
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(greetings, 3);
}

TEST(ClickActions, AnActionAddedWhileInvokingFirstRunsNextTime) {
    TestSupport::SceneRunner runner;
    SceneObject& screen = runner.GetScene().CreateObject("screen");
    ClickActions onClick;
    int late = 0;
    // Enough bindings that adding one moves the list while an action runs.
    for (int i = 0; i < 8; ++i) {
        onClick.Add(screen, [&] {
            // The first action sees 8 and adds a ninth; the other seven then see 9, so the second
            // pass adds nothing.
            if (onClick.GetCount() == 8) onClick.Add(screen, [&] { ++late; });
        });
    }
    onClick.Invoke();
    EXPECT_EQ(late, 0);
    onClick.Invoke();
    EXPECT_EQ(late, 1);
}

TEST(ClickActions, AnEmptyActionIsRefusedNamingItsObject) {
    TestSupport::SceneRunner runner;
    SceneObject& screen = runner.GetScene().CreateObject("next button");
    ClickActions onClick;
    RenderTesting::ErrorLog errors;
    onClick.Add(screen, {});
    EXPECT_TRUE(errors.OneErrorMentioning({"'next button'", "empty"}));
    EXPECT_TRUE(onClick.IsEmpty());
}

}  // namespace
}  // namespace Platform
