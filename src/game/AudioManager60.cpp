/*
 * Plays music and sound effects through one audio source, reached by other code through Instance
 * or PlaySound(). Awake() loads the music, takes the first clip and gives the settings service a
 * callback to start and stop it. Start() indexes the effects by name, so until it has run
 * PlaySFX() finds no clip.
 */
#include "game/AudioManager60.h"

#include "engine/core/Node.h"
#include "engine/log/Log.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Resources.h"
#include "game/data/DataManager60.h"
#include "state/PrefKey.h"

AudioManager60* AudioManager60::Instance = nullptr;

void AudioManager60::describe(eng::Fields<AudioManager60>& f) {
    (void)f;
}

void AudioManager60::Awake() {
    Instance = this;
    music = eng::Resources::loadAll<eng::AudioClip>("Audio/BGM");
    audioSource->loop = true;
    audioSource->setVolume(1);
    if (!music.empty()) audioSource->clip = music.front();
    eng::DontDestroyOnLoad(node());
    // The stored-settings service starts and stops the music through us.
    if (DataManager60::Instance)
        DataManager60::Instance->onMusic = [](bool on) {
            // The callback captures nothing and asks Instance at each call, so it does nothing
            // once the manager is gone.
            if (!Instance) return;
            if (on)
                Instance->PlayBGM();
            else
                Instance->StopBGM();
        };
}

void AudioManager60::Start() {
    if (op::Get(op::keys::FirstGreenGift) == 1 && DataManager60::Instance) DataManager60::Instance->Music();
    Audios = eng::Resources::loadAll<eng::AudioClip>("Audio/SFX");
    for (const auto& clip : Audios)
        if (clip) Dic_Audio.try_emplace(clip->name(), clip);  // the first clip of a name wins
}

void AudioManager60::OnDestroy() {
    if (Instance == this) Instance = nullptr;
    if (audioSource) audioSource->stop();
}

void AudioManager60::PlaySFX(const std::string& AudioName, float voluem) {
    (void)voluem;
    eng::Log::info("音效：" + AudioName);
    // The settings service decides when it exists; without it the stored value must be 1. As this
    // comes first, a missing clip is reported only while sound is on.
    if (DataManager60::Instance ? !DataManager60::Instance->Sound() : op::Get(op::keys::Sound) != 1) return;
    auto it = Dic_Audio.find(AudioName);
    if (it == Dic_Audio.end()) {
        eng::Log::error("路径:Resources/Audio/SFX中不存在{" + AudioName + "}这个音乐片段");
        return;
    }
    audioSource->playOneShot(it->second, 1.f);
}

void AudioManager60::PlayBGM() {
    eng::Log::info("播放音乐");
    // If no music was loaded there is no clip, and the call ends after the log line.
    if (audioSource->clip) audioSource->play();
}

void AudioManager60::StopBGM() {
    audioSource->stop();
}

void PlaySound(const std::string& name) {
    if (AudioManager60::Instance) AudioManager60::Instance->PlaySFX(name, 1.f);
}
