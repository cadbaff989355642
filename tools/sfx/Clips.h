#pragma once
// Every clip the game ships: the effects it plays by name and the looping music.
#include <optional>
#include <string>
#include <vector>

#include "Wav.h"

namespace sfx {

struct Clip {
    std::string path;  // relative to the audio folder, e.g. "SFX/click.wav"
    Pcm pcm;
};

// Names of the effect clips, as the game asks for them.
const std::vector<std::string>& effectNames();
std::optional<Pcm> renderEffect(const std::string& name);

// The music loop: whole bars at a tempo whose sixteenth is a whole number of samples.
struct MusicShape {
    size_t sixteenthSamples;
    size_t beatSamples;
    size_t bars;
    size_t loopSamples() const { return bars * 4 * beatSamples; }
};
MusicShape musicShape();
inline constexpr const char* kMusicPath = "BGM/bgm_loop.wav";
Pcm renderMusic();

std::vector<Clip> renderAll();

// True when the jump from the last sample back to the first is no larger than the
// steps the waveform takes around the seam, i.e. the loop plays without a click.
bool seamIsContinuous(const Pcm& loop);

// Compares freshly rendered clips with the files under `audioDir`; every difference
// (missing, unreadable, changed, unexpected extra file, music seam) is one line.
std::vector<std::string> verifyAgainst(const std::string& audioDir);

}  // namespace sfx
