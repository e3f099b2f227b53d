/*
 * Appends each played clip's name and volume to a list, copying the name so the entry outlives the
 * clip.
 */
#include "platform/audio/RecordingAudio.h"

#include <algorithm>

namespace Platform {

void RecordingAudio::Play(const SoundClip& clip, float volume) { played.push_back({clip.name, volume}); }

int RecordingAudio::Count(const std::string& name) const {
    return static_cast<int>(
        std::count_if(played.begin(), played.end(), [&](const Played& p) { return p.name == name; }));
}

}  // namespace Platform
