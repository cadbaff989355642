#pragma once
// A sound on a scene node, for templates: the clip, loop, volume and mute settings of an
// AudioSource as fields, played when enabled if playOnAwake is set and stopped when disabled
// or destroyed.

#include "engine/audio/Audio.h"
#include "engine/core/Component.h"

namespace eng {

template <class T>
class Fields;

class AudioPlayer : public Component {
public:
    AudioPlayer() = default;
    // Copies the settings, not what is playing.
    AudioPlayer(const AudioPlayer& o);

    AudioClipPtr clip;
    bool loop = false;
    bool mute = false;
    float volume = 1;
    bool playOnAwake = false;

    static void describe(Fields<AudioPlayer>& f);

    void Play();
    void Stop();
    void PlayOneShot(const AudioClipPtr& shot, float volumeScale = 1);
    bool isPlaying() const { return source_.isPlaying(); }
    AudioSource& source() { return source_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    void sync();
    AudioSource source_;
};

// The AudioClip loader and the AudioPlayer component. Call once at start-up.
void registerAudioComponents();

}  // namespace eng
