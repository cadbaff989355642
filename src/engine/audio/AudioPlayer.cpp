/*
 * Keeps the scene component's fields and its private AudioSource in step: Play and PlayOneShot
 * copy the fields into the source first, so a field changed during playback takes effect at the
 * next such call.
 */
#include "engine/audio/AudioPlayer.h"

#include "engine/resources/ComponentRegistry.h"

namespace eng {

// source_ starts fresh here, since AudioSource cannot be copied.
AudioPlayer::AudioPlayer(const AudioPlayer& o)
    : Component(o), clip(o.clip), loop(o.loop), mute(o.mute), volume(o.volume), playOnAwake(o.playOnAwake) {}

void AudioPlayer::describe(Fields<AudioPlayer>& f) {
    f.field("clip", &AudioPlayer::clip);
    f.field("loop", &AudioPlayer::loop);
    f.field("mute", &AudioPlayer::mute);
    f.field("volume", &AudioPlayer::volume);
    f.field("playOnAwake", &AudioPlayer::playOnAwake);
}

void AudioPlayer::sync() {
    source_.clip = clip;
    source_.loop = loop;
    source_.mute = mute;
    source_.setVolume(volume);
}

void AudioPlayer::Play() {
    sync();
    source_.play();
}

void AudioPlayer::Stop() {
    source_.stop();
}

// sync passes volume on, which volumeScale multiplies: 0.5 and 0.5 give 0.25.
void AudioPlayer::PlayOneShot(const AudioClipPtr& shot, float volumeScale) {
    sync();
    source_.playOneShot(shot, volumeScale);
}

void AudioPlayer::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioPlayer::OnDisable() {
    source_.stop();
}

void registerAudioComponents() {
    registerAudioLoader();
    ComponentRegistry::add<AudioPlayer>("AudioPlayer");
}

}  // namespace eng
