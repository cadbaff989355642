/*
 * Exercises clip loading and source state with no sound device. Each test writes its own input
 * files to a temporary folder, loads them through AudioClip, and reads the result back from the
 * source, from the list of recently started sounds or from the log. That list and the log are
 * shared by the whole process, so the tests clear the one and take a position in the other before
 * acting.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "engine/audio/Audio.h"
#include "engine/log/Log.h"

using namespace eng;

namespace {

const std::filesystem::path kTmp = std::filesystem::path(ONEPATH_BINARY_DIR) / "test-tmp" / "audio";

// A mono 16-bit WAV of `seconds` of silence at 22050 Hz.
std::filesystem::path writeWav(const std::string& name, float seconds) {
    std::filesystem::create_directories(kTmp);
    // For 0.5 seconds this gives 11025 samples and 22050 bytes, two per sample, so the RIFF size
    // below becomes 36 + 22050 = 22086.
    const std::uint32_t rate = 22050, samples = static_cast<std::uint32_t>(rate * seconds),
                        bytes = samples * 2;
    // Copies the value's bytes as they lie in memory, which matches WAV's little-endian fields on
    // a little-endian host.
    auto le32 = [](std::ofstream& o, std::uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
    auto le16 = [](std::ofstream& o, std::uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
    auto p = kTmp / name;
    std::ofstream o(p, std::ios::binary);
    o.write("RIFF", 4);
    le32(o, 36 + bytes);
    o.write("WAVEfmt ", 8);
    le32(o, 16);
    le16(o, 1);
    le16(o, 1);
    le32(o, rate);
    le32(o, rate * 2);
    le16(o, 2);
    le16(o, 16);
    o.write("data", 4);
    le32(o, bytes);
    std::string zeros(bytes, '\0');
    o.write(zeros.data(), bytes);
    return p;
}

}  // namespace

TEST(Audio, HeadlessSourcesKeepTheirStateWithoutADevice) {
    ASSERT_FALSE(Audio::open(/*headless=*/true));
    EXPECT_FALSE(Audio::available());
    auto clip = AudioClip::load(writeWav("bonus_open.wav", 0.5f));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), "bonus_open");
    EXPECT_NEAR(clip->length(), 0.5f, 0.01f);

    Audio::clearRecent();
    AudioSource bgm;
    bgm.clip = clip;
    bgm.loop = true;
    EXPECT_FALSE(bgm.isPlaying());
    bgm.play();
    EXPECT_TRUE(bgm.isPlaying());
    bgm.pause();
    EXPECT_FALSE(bgm.isPlaying());
    bgm.unpause();
    EXPECT_TRUE(bgm.isPlaying());
    bgm.playOneShot(clip, 0.5f);
    EXPECT_TRUE(bgm.isPlaying()) << "a one-shot does not touch what the source plays";
    bgm.stop();
    EXPECT_FALSE(bgm.isPlaying());
    // One entry comes from play and one from playOneShot; resuming with unpause adds none.
    EXPECT_EQ(Audio::recent(), (std::vector<std::string>{"bonus_open", "bonus_open"}));

    // A volume above the range is clamped, so 3 reads back as 1.
    bgm.setVolume(3);
    EXPECT_EQ(bgm.volume(), 1.f);
    AudioSource empty;
    empty.play();  // no clip: nothing happens
    EXPECT_FALSE(empty.isPlaying());
}

TEST(Audio, UnreadableSoundsAreNullWithAnErrorNamingThem) {
    std::filesystem::create_directories(kTmp);
    std::ofstream(kTmp / "notes.wav") << "definitely not audio";
    // A RIFF header promising 16 bytes, cut right after "WAVE".
    constexpr char kCut[] = "RIFF\x10\0\0\0WAVE";
    // The text contains zero bytes, so its length comes from sizeof, less the terminator: 12
    // bytes, of which only 4 follow the size field.
    std::ofstream(kTmp / "cut.wav", std::ios::binary).write(kCut, sizeof kCut - 1);
    for (const auto& f : {kTmp / "missing.wav", kTmp / "notes.wav", kTmp / "cut.wav"}) {
        // Marks the log position before loading, so that the lines read afterwards belong to this
        // file alone.
        const auto from = Log::next();
        EXPECT_EQ(AudioClip::load(f), nullptr) << f;
        const auto lines = Log::since(from);
        ASSERT_FALSE(lines.empty()) << f;
        EXPECT_NE(lines.back().text.find(f.filename().string()), std::string::npos) << lines.back().text;
    }
}
