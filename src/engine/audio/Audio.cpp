#include "engine/audio/Audio.h"

namespace eng {

AudioClip::~AudioClip() = default;
std::shared_ptr<AudioClip> AudioClip::load(const std::filesystem::path&) { return nullptr; }
bool Audio::open(bool) { return false; }
void Audio::close() {}
bool Audio::available() { return false; }
void Audio::setMasterVolume(float) {}
float Audio::masterVolume() { return 1; }
std::vector<std::string> Audio::recent() { return {}; }
void Audio::clearRecent() {}
AudioSource::~AudioSource() = default;
void AudioSource::setVolume(float v) { volume_ = v; }
void AudioSource::play() { playing_ = true; }
void AudioSource::stop() { playing_ = false; }
void AudioSource::pause() { paused_ = true; }
void AudioSource::unpause() { paused_ = false; }
bool AudioSource::isPlaying() const { return playing_; }
void AudioSource::playOneShot(const AudioClipPtr&, float) {}

}  // namespace eng
