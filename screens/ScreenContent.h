#pragma once

#include <memory>

namespace Platform {
class Prefab;
class Resources;
struct ContentProblems;
}  // namespace Platform

namespace Velomire::UI {

/// Name of the flying coin icon's template.
inline constexpr const char* CoinImagePrefabName = "CoinImage";
/// Name of the floating text's template.
inline constexpr const char* InfoTextPrefabName = "InfoText";

/// Registers the reader of content kind "ScreenSettings" (assets/screens.json) and adds the pooled
/// templates the screens hand out: the flying coin icon and the floating text. Call it before
/// loading the asset folder.
void RegisterScreenContentKinds(Platform::Resources& resources);
/// Checks, once everything is loaded, that there is exactly one ScreenSettings file; problems in
/// the usual `file: field: what (expected ...)` form.
void CheckScreenContent(const Platform::Resources& resources, Platform::ContentProblems& problems);

/// The coin icon that flies to the coin counter: a 70-unit gold disc with a Quarnix::UI::CoinImage.
std::shared_ptr<Platform::Prefab> MakeCoinImagePrefab();
/// The floating "+1": a bold label with a Velomire::InfoText.
std::shared_ptr<Platform::Prefab> MakeInfoTextPrefab();

}  // namespace Velomire::UI
