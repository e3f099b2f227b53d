#include "game/camera/SceneryBackdrop.h"

#include "game/camera/SceneryPainter.h"

#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Backdrop.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"

namespace Velomire {

namespace {

Platform::Color ColourOf(const std::shared_ptr<Platform::Material>& material, int id) {
    return material && material->HasProperty(id) ? material->GetColor(id) : Platform::Color::White();
}

}  // namespace

void SceneryBackdrop::OnCreate() {
    backdrop = GetObject().GetComponent<Platform::Backdrop>();
    if (!backdrop) backdrop = &GetObject().AddComponent<Platform::Backdrop>();
}

void SceneryBackdrop::OnEnable() {
    if (skyRenderer) skyRenderer->SetVisible(false);
}

void SceneryBackdrop::OnDisable() {
    if (skyRenderer) skyRenderer->SetVisible(true);
}

SceneryBackdrop::Key SceneryBackdrop::Current() const {
    const auto* render = GetScene().FindSystem<Platform::RenderSettings>();
    return {ColourOf(gradient, Platform::Material::PropertyToID("_ColorTop")),
            ColourOf(gradient, Platform::Material::PropertyToID("_ColorBot")),
            render ? render->GetFogColor() : Platform::Color::White(), ColourOf(road01, Platform::Material::ColorID()),
            ColourOf(road02, Platform::Material::ColorID())};
}

void SceneryBackdrop::OnLateUpdate() {
    const Key now = Current();
    if (paints > 0 && now == painted) return;
    painted = now;
    ++paints;
    backdrop->SetLayers(SceneryPainter::Paint({now.top, now.bottom, now.fog, now.earth, now.grass}));
}

}  // namespace Velomire
