#pragma once
// Sound: clips (WAV/OGG through SDL_mixer) and sources that play them. With no audio device, or
// in headless runs, everything keeps its state (a looping source "plays" until stopped) but no
// sound is made and nothing fails.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace eng {

class AudioClip {
public:
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // Null, with an error line naming the file, when it is missing or not a sound.
    // Decoding works without a device (the clip then only reports its length).
    static std::shared_ptr<AudioClip> load(const std::filesystem::path& file);

    const std::string& name() const { return name_; }
    // Length in seconds.
    float length() const { return length_; }
    // Decoded samples for the open device (decoded on first use); null in silent mode.
    Mix_Chunk* chunk() const;

private:
    AudioClip() = default;
    std::string name_;
    std::filesystem::path path_;
    float length_ = 0;
    mutable Mix_Chunk* chunk_ = nullptr;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

// The output device. Audio::open is called once at start-up; a failure logs a warning and the
// game runs silent.
class Audio {
public:
    // headless: never touch a device. Returns whether sound will be heard.
    static bool open(bool headless);
    static void close();
    static bool available();
    // Master volume 0..1.
    static void setMasterVolume(float volume);
    static float masterVolume();
    // Names of the clips most recently started (newest last, at most 64), silent mode included:
    // lets tests check what the game played.
    static std::vector<std::string> recent();
    static void clearRecent();
};

class AudioSource {
public:
    AudioSource() = default;
    ~AudioSource();
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    AudioClipPtr clip;
    bool loop = false;
    bool mute = false;

    void setVolume(float volume);  // clamped to 0..1
    float volume() const { return volume_; }

    // Plays `clip` from the start (restarting if it was playing).
    void play();
    void stop();
    void pause();
    void unpause();
    // A looping source is playing until stopped; a one-pass source until its channel ends
    // (silent mode: until stopped, since no time passes for it).
    bool isPlaying() const;
    // Fires `clip` once at volume() * volumeScale without touching what this source plays.
    void playOneShot(const AudioClipPtr& clip, float volumeScale = 1);

private:
    int channel_ = -1;
    bool playing_ = false;
    bool paused_ = false;
    float volume_ = 1;
};

// Registers the AudioClip loader (.wav, .ogg) with Resources, so that
// Resources::load<AudioClip>("Audio/SFX/click") works. Call once at start-up.
void registerAudioLoader();

}  // namespace eng
