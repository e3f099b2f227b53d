/*
 * Checks a component that gathers the bodies and colliders of an object and its descendants and
 * changes them as one group. The fixture builds a small tree with one switched-off branch; the
 * tests then compare who belongs to the group and which objects its setters reach.
 */
#include "framework/utils/RagdollRestore.h"

#include "platform/engine/SceneObject.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/PhysicsWorld2D.h"
#include "platform/physics/RigidBody2D.h"

#include "support/SceneRunner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Platform::BoxCollider2D;
using Platform::Collider2D;
using Platform::RigidBody2D;
using Platform::SceneObject;
using Quarnix::Utils::RagdollRestore;

/// A pile of loose crates: one on the pile's own object, one child, one grandchild under that
/// child, and a spare under a child switched off, which is not part of the pose.
class RagdollRestoreTest : public ::testing::Test {
protected:
    RagdollRestoreTest() {
        scene.AddSystem<Platform::PhysicsWorld2D>();
        pile = &scene.CreateObject("pile");
        Crate(*pile);
        SceneObject& top = scene.CreateObject("top", pile);
        Crate(top);
        Crate(scene.CreateObject("lid", &top));
        SceneObject& spares = scene.CreateObject("spares", pile);
        // Only the parent is switched off; the spare crate's own flag is left alone. It must
        // therefore be left out because of an object above it.
        spares.SetActive(false);
        spare = &scene.CreateObject("spare", &spares);
        Crate(*spare);
        restore = &pile->AddComponent<RagdollRestore>();
    }

    // Every crate, the spare included, gets the same parts, so the spare differs from the others
    // only by where it hangs.
    static void Crate(SceneObject& object) {
        object.AddComponent<RigidBody2D>();
        object.AddComponent<BoxCollider2D>();
    }

    // Keeps the order of the parts, so comparing names also checks that parents come before their
    // children.
    template <typename T>
    static std::vector<std::string> Names(const std::vector<T*>& parts) {
        std::vector<std::string> names;
        for (const T* part : parts) names.push_back(part->GetObject().GetName());
        return names;
    }

    // Must stay above scene, which is initialised from it: members are built in the order they are
    // declared.
    TestSupport::SceneRunner runner;
    Platform::Scene& scene = runner.GetScene();
    SceneObject* pile = nullptr;
    SceneObject* spare = nullptr;
    RagdollRestore* restore = nullptr;
};

TEST_F(RagdollRestoreTest, TheGroupIsTheObjectAndItsSwitchedOnDescendantsEvenWhileTheObjectIsOff) {
    const std::vector<std::string> expected = {"pile", "top", "lid"};
    // A pooled copy is gathered while it is still being switched on: only the own flags count.
    pile->SetActive(false);
    // With the pile off, none of its crates is active in the hierarchy, so a test of that flag
    // would give an empty group.
    EXPECT_EQ(Names(restore->bodies()), expected);
    EXPECT_EQ(Names(restore->colliders()), expected);
}

TEST_F(RagdollRestoreTest, SettersReachEveryBodyOfTheGroupAndNoneOutsideIt) {
    // Each row pairs a setter with the check that reads its effect back, so one loop serves them
    // all. The lambdas capture nothing, which lets them convert to plain function pointers.
    struct Case {
        const char* name;
        void (*apply)(RagdollRestore&);
        bool (*isSet)(SceneObject&);
    };
    const Case cases[] = {
        {"kinematic", [](RagdollRestore& r) { r.SetKinematic(true); },
         [](SceneObject& o) { return o.GetComponent<RigidBody2D>()->IsKinematic(); }},
        {"trigger", [](RagdollRestore& r) { r.SetIsTrigger(true); },
         [](SceneObject& o) { return o.GetComponent<Collider2D>()->IsTrigger(); }},
        {"layer", [](RagdollRestore& r) { r.SetLayer(9); }, [](SceneObject& o) { return o.GetLayer() == 9; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows act on the same pile and their effects add up. That is harmless, as each check
        // reads only its own property.
        c.apply(*restore);
        for (RigidBody2D* body : restore->bodies())
            EXPECT_TRUE(c.isSet(body->GetObject())) << body->GetObject().GetName();
        EXPECT_FALSE(c.isSet(*spare));
    }

    restore->SetKinematic(false);
    restore->SetIsTrigger(false);
    for (RigidBody2D* body : restore->bodies()) {
        // Turning kinematic off must bring the bodies back to Dynamic in particular, not just to
        // some type that is not kinematic.
        EXPECT_EQ(body->GetBodyType(), RigidBody2D::BodyType::Dynamic) << body->GetObject().GetName();
        EXPECT_FALSE(body->GetObject().GetComponent<Collider2D>()->IsTrigger());
    }
}

}  // namespace
