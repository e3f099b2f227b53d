#include "platform/engine/Scene.h"

#include <gtest/gtest.h>

namespace {

using Platform::Quaternion;
using Platform::Vector3;

void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(Transform, WorldValuesFollowTheParentChain) {
    Platform::Scene scene;
    auto& parent = scene.CreateObject("parent");
    parent.GetTransform().SetLocalPosition({10, 0, 0});
    parent.GetTransform().SetLocalEulerAngles({0, 0, 90});
    parent.GetTransform().SetLocalScale({2, 2, 2});
    auto& child = scene.CreateObject("child", &parent);
    child.GetTransform().SetLocalPosition({1, 0, 0});
    ExpectNear(child.GetTransform().GetPosition(), {10, 2, 0});
    ExpectNear(child.GetTransform().GetEulerAngles(), {0, 0, 90});

    child.GetTransform().SetPosition({10, 4, 0});
    ExpectNear(child.GetTransform().GetLocalPosition(), {2, 0, 0});
}

TEST(Transform, ReparentingKeepsWorldPlacementOnlyWhenAsked) {
    Platform::Scene scene;
    auto& a = scene.CreateObject("a");
    a.GetTransform().SetPosition({5, 5, 0});
    auto& b = scene.CreateObject("b");
    b.GetTransform().SetPosition({1, 2, 3});
    b.SetParent(&a, true);
    ExpectNear(b.GetTransform().GetPosition(), {1, 2, 3});
    ExpectNear(b.GetTransform().GetLocalPosition(), {-4, -3, 3});
    b.SetParent(nullptr, false);
    ExpectNear(b.GetTransform().GetPosition(), {-4, -3, 3});
}

TEST(Quaternion, EulerRoundTripsAndComposesZThenXThenY) {
    const Vector3 cases[] = {{0, 0, 30}, {10, 20, 30}, {0, 270, 0}, {45, 0, 0}};
    for (Vector3 e : cases) {
        ExpectNear(Quaternion::Euler(e).EulerAngles(), e);
    }
    Quaternion q = Quaternion::Euler(0, 90, 90);
    ExpectNear(q * Vector3{1, 0, 0}, Quaternion::Euler(0, 90, 0) * (Quaternion::Euler(0, 0, 90) * Vector3{1, 0, 0}));
}

}  // namespace

namespace {

TEST(Transform, OneWalkWorldPoseEqualsTheSeparateGettersBitForBit) {
    // The bots' results depend on the float values being exactly those of the getters.
    Platform::Scene scene;
    Platform::SceneObject* object = nullptr;
    for (int i = 0; i < 6; ++i) {
        object = &scene.CreateObject("link", object);
        object->GetTransform().SetLocalPosition({0.3f * static_cast<float>(i) + 0.1f, -0.7f, 0.2f});
        object->GetTransform().SetLocalEulerAngles({11.0f * static_cast<float>(i), 7.0f, 33.0f});
        object->GetTransform().SetLocalScale({1.1f, 0.9f + 0.05f * static_cast<float>(i), 1.3f});
    }
    const Platform::Transform& t = object->GetTransform();
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
    t.GetWorld(position, rotation, scale);
    const Vector3 expectedPosition = t.GetPosition();
    const Quaternion expectedRotation = t.GetRotation();
    const Vector3 expectedScale = t.GetLossyScale();
    EXPECT_EQ(position.x, expectedPosition.x);
    EXPECT_EQ(position.y, expectedPosition.y);
    EXPECT_EQ(position.z, expectedPosition.z);
    EXPECT_EQ(rotation.x, expectedRotation.x);
    EXPECT_EQ(rotation.y, expectedRotation.y);
    EXPECT_EQ(rotation.z, expectedRotation.z);
    EXPECT_EQ(rotation.w, expectedRotation.w);
    EXPECT_EQ(scale.x, expectedScale.x);
    EXPECT_EQ(scale.y, expectedScale.y);
    EXPECT_EQ(scale.z, expectedScale.z);
    const Vector3 back = t.InverseTransformPoint(t.TransformPoint({0.5f, -1.0f, 2.0f}));
    EXPECT_NEAR(back.x, 0.5f, 1e-4f);
    EXPECT_NEAR(back.y, -1.0f, 1e-4f);
    EXPECT_NEAR(back.z, 2.0f, 1e-4f);
}

}  // namespace
