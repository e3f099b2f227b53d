/*
 * Connects the interface's content to the resource system in two steps: registration makes the
 * settings readable and adds the two templates, and a later check counts what was really loaded.
 * Each template is a recipe run on a bare root object, giving it a rectangle, one visual and its
 * behaviour component. The look catalogue is registered and checked through the same two entry
 * points.
 */
#include "screens/ScreenContent.h"

#include "screens/InfoText.h"
#include "screens/LookCatalogue.h"
#include "screens/Palette.h"
#include "screens/ScreenLayout.h"
#include "screens/ScreenSettings.h"

#include "framework/ui/CoinImage.h"

#include "platform/engine/Prefab.h"
#include "platform/engine/Resources.h"

namespace Velomire::UI {

namespace {

constexpr Platform::Color kCoinGold = Palette::kGold;

/// Anchored at the parent's lower-left corner, so an anchored position reads as a canvas point
/// of a full-screen parent.
ScreenLayout::Place FloatingPlace(Platform::Vector2 size) { return {{0.0f, 0.0f}, {0.5f, 0.5f}, {}, size}; }

}  // namespace

void RegisterScreenContentKinds(Platform::Resources& resources) {
    resources.RegisterAssetType("ScreenSettings", &ScreenSettings::Read);
    resources.AddPrefab(MakeCoinImagePrefab());
    resources.AddPrefab(MakeInfoTextPrefab());
    RegisterLookContentKind(resources);
}

// Counts loaded assets, so it means something only after loading. A settings file rejected by its
// reader adds nothing and is therefore reported here as missing too.
void CheckScreenContent(const Platform::Resources& resources, Platform::ContentProblems& problems) {
    CheckLookContent(resources, problems);
    const std::size_t count = resources.LoadAllAssets<ScreenSettings>().size();
    if (count == 1) return;
    problems.Add("screens.json", "(file)",
                 count == 0 ? "is missing (expected one ScreenSettings file with the screens' timings)"
                            : "exists more than once (expected exactly one ScreenSettings file)");
}

std::shared_ptr<Platform::Prefab> MakeCoinImagePrefab() {
    return std::make_shared<Platform::Prefab>(CoinImagePrefabName, [](Platform::SceneObject& root) {
        // Anchored at the lower-left corner with a centred pivot, a disc at (300, 500) has its
        // middle there and spans 265 to 335 across.
        ScreenLayout::SetRect(root, FloatingPlace({70.0f, 70.0f}));
        ScreenLayout::AddImage(root, kCoinGold, Platform::Image::Shape::Circle);
        root.AddComponent<Quarnix::UI::CoinImage>();
    });
}

std::shared_ptr<Platform::Prefab> MakeInfoTextPrefab() {
    return std::make_shared<Platform::Prefab>(InfoTextPrefabName, [](Platform::SceneObject& root) {
        ScreenLayout::SetRect(root, FloatingPlace({240.0f, 110.0f}));
        ScreenLayout::AddLabel(root, "+1", 80.0f, kCoinGold);
        root.AddComponent<InfoText>();
    });
}

}  // namespace Velomire::UI
