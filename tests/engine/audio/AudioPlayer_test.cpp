/*
 * Writes a small WAV under a temporary resource root, builds a node from a JSON template naming
 * that clip, and checks that playback follows the node's active state. The root, the registered
 * component types and the headless audio must be in place before the template is parsed and
 * instantiated.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/AudioPlayer.h"
#include "engine/core/Engine.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"

using namespace eng;

TEST(AudioPlayer, TemplateClipPlaysOnEnableAndStopsWithTheNode) {
    const auto root = std::filesystem::path(ONEPATH_BINARY_DIR) / "test-tmp" / "audio-player" / "Resources";
    std::filesystem::create_directories(root / "Audio" / "BGM");
    {
        // A tiny valid WAV: 8-bit mono, 100 samples.
        std::ofstream o(root / "Audio" / "BGM" / "bgm.wav", std::ios::binary);
        // The RIFF size 136 is the 36 header bytes after that field plus 100 data bytes. The rate
        // bytes 0x22 0x56 read as 0x5622, 22050, and recur as the byte rate because a frame is one
        // byte.
        const unsigned char header[44] = {'R', 'I', 'F',  'F',  136, 0,   0,    0,    'W', 'A', 'V',
                                          'E', 'f', 'm',  't',  ' ', 16,  0,    0,    0,   1,   0,
                                          1,   0,   0x22, 0x56, 0,   0,   0x22, 0x56, 0,   0,   1,
                                          0,   8,   0,    'd',  'a', 't', 'a',  100,  0,   0,   0};
        o.write(reinterpret_cast<const char*>(header), 44);
        // Unsigned 8-bit PCM has its midpoint at 0x80, so these samples are silence.
        o << std::string(100, '\x80');
    }
    Resources::setRoot(root);
    registerAudioComponents();
    Audio::open(/*headless=*/true);

    auto tpl = Template::fromJson(
        R"({"name": "AudioManager", "components": [{"type": "AudioPlayer", "clip": "Audio/BGM/bgm", "loop": true, "volume": 0.5, "playOnAwake": true}]})",
        "Test/AudioManager");
    ASSERT_TRUE(tpl);
    ASSERT_TRUE(tpl->ok()) << tpl->errors().front();
    // Emptied just before instantiating, so the list compared below holds only what this node
    // started.
    Audio::clearRecent();
    Engine engine;
    Node* n = tpl->instantiate(engine.scene().createRoot("Root"));
    ASSERT_TRUE(n);
    auto* player = n->GetComponent<AudioPlayer>();
    ASSERT_TRUE(player && player->clip);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(player->source().volume(), 0.5f);
    EXPECT_EQ(Audio::recent(), std::vector<std::string>{"bgm"});
    n->setActive(false);
    EXPECT_FALSE(player->isPlaying());
    Resources::clearCache();
}
