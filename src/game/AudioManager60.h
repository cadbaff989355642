#pragma once
// Background music and named one-shot effects. Music clips come from "Audio/BGM", effects
// from "Audio/SFX" by clip name; the menu's settings switch either off.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Component.h"

namespace eng {
template <class T>
class Fields;
}

class AudioManager60 : public eng::Component {
public:
    static void describe(eng::Fields<AudioManager60>& f);
    static AudioManager60* Instance;

    AudioManager60() = default;
    AudioManager60(const AudioManager60& o) : eng::Component(o) {}

    std::shared_ptr<eng::AudioSource> audioSource = std::make_shared<eng::AudioSource>();
    std::vector<eng::AudioClipPtr> music;
    std::vector<eng::AudioClipPtr> Audios;
    std::map<std::string, eng::AudioClipPtr> Dic_Audio;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // `voluem` is accepted for callers' sake; effects always play at full volume.
    void PlaySFX(const std::string& AudioName, float voluem = 1.f);
    void PlayBGM();
    void StopBGM();

    std::string typeName() const override { return "AudioManager60"; }
};

// Plays an effect through the audio manager when there is one.
void PlaySound(const std::string& name);
