#include "engine/audio/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>

#include "engine/log/Log.h"
#include "engine/resources/AssetFiles.h"
#include "engine/resources/Resources.h"

namespace eng {

namespace {

struct AudioState {
    bool open = false;
    // Zero until a device has been opened; chunkSeconds then reports a length of 0 instead of
    // dividing by zero.
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    float master = 1;
    // Names of the last 64 sounds started, oldest first. Silent runs fill it too, so playback can
    // be observed without a device.
    std::deque<std::string> recent;
};

AudioState& state() {
    static AudioState s;
    return s;
}

void remember(const std::string& name) {
    auto& r = state().recent;
    r.push_back(name);
    while (r.size() > 64) r.pop_front();
}

// Maps 0..1 to the mixer's 0..128, so 0.5 becomes 64; the clamp keeps values outside that range
// from reaching the mixer.
int mixVolume(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME));
}

float chunkSeconds(const Mix_Chunk* c) {
    const AudioState& s = state();
    if (!c || s.frequency <= 0 || s.channels <= 0) return 0;
    const int bytes = SDL_AUDIO_BITSIZE(s.format) / 8;
    // The mixer converts chunks to the device format on loading, so the device's figures apply: at
    // 44100 Hz, stereo, 16 bits, 176400 bytes last one second.
    return static_cast<float>(c->alen) / static_cast<float>(s.frequency * s.channels * bytes);
}

}  // namespace

// ---------------------------------------------------------------- Audio

bool Audio::open(bool headless) {
    AudioState& s = state();
    // Checked before `headless`, so a call on an open device reports true whatever the argument.
    if (s.open) return true;
    if (headless) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::warningf("Audio: no audio device ({}); the game runs silent", SDL_GetError());
        return false;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::warningf("Audio: cannot open the audio device ({}); the game runs silent", Mix_GetError());
        // Undoes the earlier steps in reverse order, so a later open() starts afresh.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // The device may differ from what was requested, and chunkSeconds needs the real values.
    Mix_QuerySpec(&s.frequency, &s.format, &s.channels);
    Mix_AllocateChannels(32);
    // Applies a master volume that was set while no device was open.
    Mix_MasterVolume(mixVolume(s.master));
    s.open = true;
    return true;
}

void Audio::close() {
    AudioState& s = state();
    if (!s.open) return;
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.open = false;
}

bool Audio::available() {
    return state().open;
}

void Audio::setMasterVolume(float volume) {
    state().master = std::clamp(volume, 0.f, 1.f);
    if (state().open) Mix_MasterVolume(mixVolume(state().master));
}

float Audio::masterVolume() {
    return state().master;
}

std::vector<std::string> Audio::recent() {
    return {state().recent.begin(), state().recent.end()};
}

void Audio::clearRecent() {
    state().recent.clear();
}

// ---------------------------------------------------------------- AudioClip

AudioClip::~AudioClip() {
    // Chunks are freed only while the device is open (after close the mixer has let go of them).
    if (chunk_ && state().open) {
        // The argument -1 only asks for the number of channels. Those still playing this chunk are
        // halted before its memory goes.
        for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch)
            if (Mix_GetChunk(ch) == chunk_ && Mix_Playing(ch)) Mix_HaltChannel(ch);
        Mix_FreeChunk(chunk_);
    }
}

std::shared_ptr<AudioClip> AudioClip::load(const std::filesystem::path& file) {
    char magic[4] = {};
    SDL_RWops* rw = assets::open(file);
    const bool readMagic = rw && SDL_RWread(rw, magic, 1, 4) == 4;
    if (rw) SDL_RWclose(rw);
    if (!readMagic) {
        Log::errorf("Audio: cannot read sound {}", file.string());
        return nullptr;
    }
    std::shared_ptr<AudioClip> clip(new AudioClip);
    clip->name_ = file.stem().string();
    clip->path_ = file;
    if (state().open) {
        if (!clip->chunk()) return nullptr;
        clip->length_ = chunkSeconds(clip->chunk_);
        return clip;
    }
    // Silent mode: check the file is a sound we can play and learn its length where cheap.
    if (std::memcmp(magic, "RIFF", 4) == 0) {
        SDL_AudioSpec wav{};
        Uint8* buf = nullptr;
        Uint32 len = 0;
        if (!SDL_LoadWAV_RW(assets::open(file), 1, &wav, &buf, &len)) {
            Log::errorf("Audio: cannot decode sound {}: {}", file.string(), SDL_GetError());
            return nullptr;
        }
        const int bytes = SDL_AUDIO_BITSIZE(wav.format) / 8;
        if (wav.freq > 0 && wav.channels > 0 && bytes > 0)
            clip->length_ = static_cast<float>(len) / static_cast<float>(wav.freq * wav.channels * bytes);
        SDL_FreeWAV(buf);
    } else if (std::memcmp(magic, "OggS", 4) != 0) {
        Log::errorf("Audio: {} is not a WAV or OGG sound", file.string());
        return nullptr;
    }
    return clip;
}

Mix_Chunk* AudioClip::chunk() const {
    if (chunk_ || !state().open) return chunk_;
    chunk_ = Mix_LoadWAV_RW(assets::open(path_), 1);
    if (!chunk_) Log::errorf("Audio: cannot decode sound {}: {}", path_.string(), Mix_GetError());
    return chunk_;
}

// ---------------------------------------------------------------- AudioSource

namespace {

// The channel still plays our chunk (channels are reused once a sound ends).
bool owns(int channel, const AudioClipPtr& clip) {
    // The order of the tests matters: the mixer is asked only about a real channel number and only
    // while the device is open.
    return channel >= 0 && clip && state().open && clip->chunk() && Mix_GetChunk(channel) == clip->chunk() &&
           Mix_Playing(channel);
}

}  // namespace

AudioSource::~AudioSource() {
    stop();
}

void AudioSource::setVolume(float volume) {
    // Stored even when nothing plays, since play() and playOneShot() read it for the next sound.
    volume_ = std::clamp(volume, 0.f, 1.f);
    if (owns(channel_, clip)) Mix_Volume(channel_, mute ? 0 : mixVolume(volume_));
}

void AudioSource::play() {
    // Halts this source's previous sound first; otherwise its channel number would be overwritten
    // and that sound could no longer be stopped.
    stop();
    if (!clip) return;
    // Set before the device check, so that a silent run also reports the source as playing.
    playing_ = true;
    paused_ = false;
    remember(clip->name());
    if (!state().open || !clip->chunk()) return;
    // The mixer picks a free channel and returns -1 when there is none; isPlaying() then answers
    // false. A loop count of -1 repeats endlessly, 0 plays once.
    channel_ = Mix_PlayChannel(-1, clip->chunk(), loop ? -1 : 0);
    if (channel_ >= 0) Mix_Volume(channel_, mute ? 0 : mixVolume(volume_));
}

void AudioSource::stop() {
    // Must come before `channel_` is cleared, as the number is needed to halt it.
    if (owns(channel_, clip)) Mix_HaltChannel(channel_);
    channel_ = -1;
    playing_ = false;
    paused_ = false;
}

void AudioSource::pause() {
    if (!playing_) return;
    // The flag is kept apart from the mixer so that pausing also works without a device.
    paused_ = true;
    if (owns(channel_, clip)) Mix_Pause(channel_);
}

void AudioSource::unpause() {
    if (!paused_) return;
    paused_ = false;
    if (owns(channel_, clip)) Mix_Resume(channel_);
}

bool AudioSource::isPlaying() const {
    if (!playing_ || paused_) return false;
    if (!state().open || !clip || !clip->chunk()) return true;  // silent: plays until stopped
    // `playing_` stays set when a sound runs out by itself, so the mixer decides whether it is
    // still going.
    return owns(channel_, clip);
}

void AudioSource::playOneShot(const AudioClipPtr& shot, float volumeScale) {
    if (!shot) return;
    remember(shot->name());
    if (!state().open || !shot->chunk()) return;
    // The channel is not remembered, so one-shots can overlap, and later calls to stop(), pause()
    // or setVolume() do not reach them. Their volume is fixed here: source 0.5 × scale 0.5 gives
    // 32 of 128.
    const int ch = Mix_PlayChannel(-1, shot->chunk(), 0);
    if (ch >= 0) Mix_Volume(ch, mute ? 0 : mixVolume(volume_ * std::clamp(volumeScale, 0.f, 1.f)));
}

void registerAudioLoader() {
    // The check lets this be called repeatedly without registering a second loader.
    if (!Resources::hasLoader<AudioClip>())
        Resources::registerLoader<AudioClip>(
            "AudioClip", {".wav", ".ogg"}, [](const std::filesystem::path& f) { return AudioClip::load(f); });
}

}  // namespace eng
