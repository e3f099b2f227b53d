/*
 * Shows the level caption between PreReset and CountdownStarted, writing it anew at each showing,
 * so it carries the level number current at that moment.
 */
#include "screens/Start.h"

#include "game/levels/LevelsManager.h"

#include "framework/events/Events.h"

#include "platform/ui/Text.h"

namespace Velomire::UI {

using Quarnix::Callback;
using Quarnix::Events;

void Start::Subscribe() {
    Events::PreReset += Callback<>::Bind<&Start::Show>(this);
    Events::CountdownStarted += Callback<>::Bind<&Start::Hide>(this);
}

void Start::Unsubscribe() {
    Events::PreReset -= Callback<>::Bind<&Start::Show>(this);
    Events::CountdownStarted -= Callback<>::Bind<&Start::Hide>(this);
}

std::string Start::FormatLevel(int level) {
    std::string caption = LevelFormat;
    const std::string placeholder = "{0}";
    // For level 12 the three characters at index 6 give way to "12", making "LEVEL 12".
    // LevelFormat must keep its {0}: without it `find` yields npos and `replace` throws.
    caption.replace(caption.find(placeholder), placeholder.size(), std::to_string(level));
    return caption;
}

void Start::OnStartShowing() { levelText->SetText(FormatLevel(LevelsManager::GetLevel())); }

}  // namespace Velomire::UI
