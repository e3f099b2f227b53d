/*
 * Compares the scheme's colours with the last ones handed out in each late update and gives the
 * backdrop a new painter function when they differ. That function only asks a shared cache, which
 * returns a stored set of layers or paints one and then drops the oldest sets above its memory
 * limit. Layers are passed on by shared pointer, so a set dropped from the cache lives on while
 * something still holds it.
 */
#include "game/camera/SceneryBackdrop.h"

#include "game/camera/SceneryPainter.h"

#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Backdrop.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace Velomire {

namespace {

// White stands in for a missing material or property, so a key can be built before the materials
// are assigned.
Platform::Color ColourOf(const std::shared_ptr<Platform::Material>& material, int id) {
    return material && material->HasProperty(id) ? material->GetColor(id) : Platform::Color::White();
}

std::size_t BytesOf(const Platform::Backdrop::Layers& layers) {
    std::size_t bytes = 0;
    for (const Platform::Backdrop::Layer& layer : layers) bytes += layer.picture.GetBytes().size();
    return bytes;
}

}  // namespace

struct SceneryBackdrop::Painted {
    Key key;
    float scale;
    std::shared_ptr<const Platform::Backdrop::Layers> layers;
};

// The sets painted so far, the most recently used last. A few schemes' worth at most: the oldest
// go when the pictures would take more memory than that.
class SceneryBackdrop::Cache {
public:
    static constexpr std::size_t MaxBytes = 64u << 20;

    std::shared_ptr<const Platform::Backdrop::Layers> Get(const Key& key, float screenScale) {
        // Snapped before the search, so nearby sizes share a set: 1.05 and 1.1 both become 1.0.
        // The exact float comparison below works because both sides come from PaintScale.
        const float scale = SceneryPainter::PaintScale(screenScale);
        const auto found =
            std::find_if(sets.begin(), sets.end(), [&](const Painted& p) { return p.key == key && p.scale == scale; });
        if (found != sets.end()) {
            // Moves the hit to the end and keeps the order of the rest: a hit on B in A, B, C
            // leaves A, C, B.
            std::rotate(found, found + 1, sets.end());
            return sets.back().layers;
        }
        ++paints;
        sets.push_back({key, scale,
                        std::make_shared<const Platform::Backdrop::Layers>(
                            SceneryPainter::Paint({key.top, key.bottom, key.fog, key.earth, key.grass}, scale))});
        std::size_t bytes = 0;
        for (const Painted& p : sets) bytes += BytesOf(*p.layers);
        // The newest set stays even if it alone is over the limit, so back() is valid. At scale 2
        // a set takes about 27 MB, so two fit and a third pushes out the oldest.
        while (sets.size() > 1 && bytes > MaxBytes) {
            bytes -= BytesOf(*sets.front().layers);
            sets.erase(sets.begin());
        }
        return sets.back().layers;
    }

    int paints = 0;

private:
    std::vector<Painted> sets;
};

int SceneryBackdrop::GetPaintCount() const { return cache ? cache->paints : 0; }

void SceneryBackdrop::OnCreate() {
    backdrop = GetObject().GetComponent<Platform::Backdrop>();
    if (!backdrop) backdrop = &GetObject().AddComponent<Platform::Backdrop>();
    backdrop->SetReferenceHeight(SceneryPainter::ReferenceHeight);
    cache = std::make_shared<Cache>();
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
    // handedOut lets the first call through even when the colours equal the default key.
    if (handedOut && now == wanted) return;
    wanted = now;
    handedOut = true;
    // Captures the cache pointer and the colours by value, not this object, so a painter keeps its
    // own scheme when wanted changes later.
    backdrop->SetPainter([cache = cache, now](float screenScale) { return cache->Get(now, screenScale); });
}

}  // namespace Velomire
