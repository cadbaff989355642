/*
 * Tests the sound generator: the WAV encoder and decoder, the rendered effects and the music loop.
 * Effects and music come out as Pcm, samples plus a rate, and encodeWav turns that into file
 * bytes. The seam check is first tried on synthetic sine loops with known joins, and then applied
 * to the real music.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Clips.h"
#include "DetMath.h"
#include "Wav.h"

namespace {

// Builds a tone of the given number of cycles over samples, cut short at cutAt. The phase offset
// of 0.1 cycle makes it start at about 11756 instead of 0, so a join half a cycle off jumps to the
// opposite sign; starting at 0, both ends would meet near zero and hide the break.
sfx::Pcm sineLoop(size_t samples, double cycles, size_t cutAt) {
    sfx::Pcm pcm;
    for (size_t i = 0; i < std::min(samples, cutAt); ++i)
        pcm.samples.push_back(static_cast<int16_t>(
            std::lround(20000.0 * sfx::detmath::sinCycles(cycles * static_cast<double>(i) / samples + 0.1))));
    return pcm;
}

TEST(Wav, HeaderDescribesMono16BitPcmAndRoundTrips) {
    sfx::Pcm pcm;
    pcm.sampleRate = 22050;
    pcm.samples = {0, 1, -1, 32767, -32768, 1234};
    const auto bytes = sfx::encodeWav(pcm);
    // A 44-byte header plus six samples of two bytes.
    ASSERT_EQ(bytes.size(), 44u + 12u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(bytes[4], 36 + 12);  // RIFF size = file size - 8
    EXPECT_EQ(bytes[22], 1);       // channels
    // Low byte first: 22050 is 0x5622, stored as 0x22, 0x56.
    EXPECT_EQ(bytes[24] | bytes[25] << 8, 22050);
    EXPECT_EQ(bytes[34], 16);        // bits per sample
    EXPECT_EQ(bytes[40], 12);        // data bytes
    EXPECT_EQ(bytes[44 + 6], 0xFF);  // samples[3] = 32767, little-endian
    EXPECT_EQ(bytes[44 + 7], 0x7F);

    const auto back = sfx::decodeWav(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->sampleRate, 22050);
    EXPECT_EQ(back->samples, pcm.samples);
}

TEST(Wav, DecodeRejectsWhatItCannotRead) {
    sfx::Pcm pcm;
    pcm.samples = {1, 2, 3, 4};
    const auto good = sfx::encodeWav(pcm);
    struct Case {
        const char* what;
        size_t at;
        uint8_t value;
    };
    // Offsets into the 44-byte header: 20 is the format tag, where 1 means plain PCM, and 40 the
    // data size, 200 here against 8 real bytes.
    const Case cases[] = {{"not RIFF", 0, 'X'},
                          {"stereo", 22, 2},
                          {"8 bits", 34, 8},
                          {"compressed", 20, 3},
                          {"data size beyond file", 40, 200}};
    for (const Case& c : cases) {
        // A fresh copy for each case, so exactly one field is wrong at a time.
        auto bytes = good;
        bytes[c.at] = c.value;
        EXPECT_FALSE(sfx::decodeWav(bytes)) << c.what;
    }
    auto truncated = good;
    // The header still announces 8 data bytes, but 7 remain.
    truncated.pop_back();
    EXPECT_FALSE(sfx::decodeWav(truncated)) << "truncated";
}

// The game asks for these names; a missing or misspelt clip is silence in the game.
TEST(Clips, EverySoundTheGamePlaysIsAUsableClip) {
    const char* names[] = {
        "click",     "hit",          "Slide",        "return",       "win",      "start",       "get",
        "claim",     "diamond_show", "get_diamonds", "get_coin",     "get_skin", "bonus_open",  "bonus_get",
        "bonus_fly", "select",       "submit",       "fullProgress", "expand",   "expand stop", "boom"};
    for (const char* name : names) {
        const auto pcm = sfx::renderEffect(name);
        ASSERT_TRUE(pcm) << name;
        ASSERT_FALSE(pcm->samples.empty()) << name;
        int peak = 0;
        // Widened to int so that -32768 counts as 32768 and fails the clipping check.
        for (int16_t s : pcm->samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 32767 / 2) << name << " is too quiet";
        EXPECT_LT(peak, 32767) << name << " clips";
        // One-shots start and end at rest, so they do not click when they start or stop.
        EXPECT_LT(std::abs(pcm->samples.front()), 64) << name;
        EXPECT_LT(std::abs(pcm->samples.back()), 64) << name;
    }
    // Every listed name has rendered by now, so an equal count means there are no extra effects.
    EXPECT_EQ(sfx::effectNames().size(), std::size(names)) << "an effect the game never plays";
    EXPECT_FALSE(sfx::renderEffect("Click")) << "names are case-sensitive";
}

TEST(Clips, SeamCheckTellsAContinuousLoopFromACut) {
    struct Case {
        const char* what;
        double cycles;
        size_t cut;
        bool continuous;
    };
    // 10000 samples at 50 cycles are 200 per cycle. Cutting at 9700 stops after 48.5 cycles, so
    // both broken loops miss the join by half a cycle.
    const Case cases[] = {
        {"whole cycles", 50.0, 10000, true},
        {"half a cycle too many", 50.5, 10000, false},
        {"tail cut off", 50.0, 9700, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sfx::seamIsContinuous(sineLoop(10000, c.cycles, c.cut)), c.continuous) << c.what;
}

TEST(Clips, MusicIsWholeBarsLoopsCleanlyAndRendersTheSameTwice) {
    const auto shape = sfx::musicShape();
    const auto music = sfx::renderMusic();
    EXPECT_EQ(music.samples.size(), shape.loopSamples());
    EXPECT_EQ(shape.beatSamples, 4 * shape.sixteenthSamples);
    const double seconds = static_cast<double>(music.samples.size()) / music.sampleRate;
    EXPECT_GE(seconds, 20.0);
    EXPECT_LE(seconds, 30.0);
    EXPECT_TRUE(sfx::seamIsContinuous(music));
    // Compares a second rendering byte for byte, sample rate included; any randomness or leftover
    // state in the renderer would show here.
    EXPECT_EQ(sfx::encodeWav(sfx::renderMusic()), sfx::encodeWav(music));
}

}  // namespace
