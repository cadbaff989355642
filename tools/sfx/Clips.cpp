/*
 * Synthesizes the game's sound effects and its looping music from code alone and checks a folder
 * of WAV files against a fresh render. Small helpers build single voices, each effect layers them
 * on a Track of fixed length, and the effects table joins names, render functions and peak levels.
 * The music is laid out bar by bar on five tracks, which are echoed where wanted and then summed.
 * Noise comes from fixed seeds and no clock or global state is read, because the check compares
 * whole files byte by byte: a changed constant, seed or order of random draws means new files.
 */
#include "Clips.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "DetMath.h"
#include "Synth.h"

namespace sfx {
namespace {

using detmath::noteHz;

// Hold comes last here so that it can be left out, but second in Env; the arguments are reordered
// on purpose.
Env env(double attack, double decay, double length, double hold = 0.0) {
    return Env{attack, hold, decay, length};
}

Signal sine(double hz, Env e, double amp = 1.0, double glide = 0.0) {
    return tone(Tone{Wave::Sine, hz, glide, amp, e});
}

// The harmonics are set afterwards because the vibrato fields stand before them in Tone, and these
// voices leave vibrato at its default.
Signal wave(Wave w, double hz, Env e, double amp = 1.0, double glide = 0.0, int harmonics = 12) {
    Tone t{w, hz, glide, amp, e};
    t.harmonics = harmonics;
    return tone(t);
}

// Struck bell: fundamental plus two quickly fading inharmonic partials.
Signal bell(double hz, double length, double decay, double amp = 1.0) {
    Signal s = sine(hz, env(0.002, decay, length), amp);
    const double partials[][3] = {{2.76, 0.35, 0.35}, {5.4, 0.15, 0.15}};  // ratio, decay, level
    for (const auto& p : partials) {
        // At 22050 Hz the limit is about 9922 Hz. A bell on note 96, about 2093 Hz, keeps its
        // partial at 5777 Hz and drops the one at 11302 Hz.
        if (hz * p[0] > 0.45 * kRate) continue;  // would fold back below Nyquist as noise
        const Signal part = sine(hz * p[0], env(0.001, decay * p[1], length), amp * p[2]);
        // The partials use the same length as the fundamental, so the signals can be added sample
        // by sample.
        for (size_t i = 0; i < s.size(); ++i) s[i] += part[i];
    }
    return s;
}

// The names go with the filters, not with the edges of the band: lowHz is the lowpass cutoff,
// highHz the highpass cutoff, and 0 leaves that filter out. So (6000, 1500) keeps what lies
// between 1500 and 6000 Hz.
Signal filteredNoise(uint32_t seed, Env e, double amp, double lowHz, double highHz) {
    Rng rng(seed);
    Signal s = noise(rng, e, amp);
    if (highHz > 0.0) highpass(s, highHz);
    if (lowHz > 0.0) lowpass(s, lowHz);
    return s;
}

// Short glints high up, for anything that sparkles.
void sparkles(Track& t, uint32_t seed, double from, double to, int count, double amp) {
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        // 0.5 + 0.5 * b maps -1..1 to 0..1, which spreads the glints between from and to. The time
        // is drawn before the pitch; swapping the two draws would change each sound that sparkles.
        const double at = from + (to - from) * (0.5 + 0.5 * rng.bipolar());
        // The same mapping over twelve semitones, rounded down to whole notes from 96 upwards.
        const double midi = 96.0 + std::floor(6.0 + 6.0 * rng.bipolar());
        t.addAt(at, bell(noteHz(midi), 0.18, 0.05, amp));
    }
}

// The pattern for the effects below: the track's length is fixed first, then layers are mixed in.
// Track::add takes its start in samples, addAt in seconds.
Signal click() {
    Track t = Track::seconds(0.09);
    t.add(0, sine(1250, env(0.001, 0.018, 0.09), 1.0, -7));
    t.add(0, filteredNoise(11, env(0.0005, 0.004, 0.02), 0.5, 0, 3000));
    return t.data();
}

// The triangle an octave above the sine and the noise between 1500 and 6000 Hz both die away
// before the body does.
Signal hit() {
    Track t = Track::seconds(0.16);
    t.add(0, sine(880, env(0.001, 0.035, 0.16), 1.0, -5));
    t.add(0, wave(Wave::Triangle, 1760, env(0.001, 0.02, 0.1), 0.3));
    t.add(0, filteredNoise(12, env(0.0005, 0.005, 0.03), 0.3, 6000, 1500));
    return t.data();
}

// The second voice is an octave above the first and has the same glide, so the two stay in tune on
// the way.
Signal slide() {
    Track t = Track::seconds(0.14);
    t.add(0, sine(620, env(0.003, 0.05, 0.14), 1.0, 7));
    t.add(0, sine(1240, env(0.003, 0.03, 0.14), 0.25, 7));
    return t.data();
}

// The sine runs an octave below the triangle with an equal glide and envelope, so both are heard
// as one falling note.
Signal returnSound() {
    Track t = Track::seconds(0.2);
    t.add(0, wave(Wave::Triangle, 990, env(0.002, 0.07, 0.2), 1.0, -9));
    t.add(0, sine(495, env(0.002, 0.07, 0.2), 0.4, -9));
    return t.data();
}

// Four rising notes start 0.09 s apart, the last at 0.27 s, and the chord answers at 0.38 s. Its
// bells last 1.3 s and end at 1.68 s, just inside the track.
Signal win() {
    Track t = Track::seconds(1.7);
    const double arp[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) {
        t.addAt(i * 0.09, wave(Wave::Square, noteHz(arp[i]), env(0.003, 0.12, 0.35), 0.45, 0, 6));
        t.addAt(i * 0.09, wave(Wave::Triangle, noteHz(arp[i]), env(0.003, 0.15, 0.35), 0.5));
    }
    for (double m : {84.0, 88.0, 91.0}) t.addAt(0.38, bell(noteHz(m), 1.3, 0.45, 0.5));
    t.addAt(0.38, wave(Wave::Triangle, noteHz(60), env(0.005, 0.4, 1.2), 0.5));
    sparkles(t, 21, 0.4, 1.2, 10, 0.18);
    return t.data();
}

// The noise is made without a lowpass because the sweep supplies it, opening from 400 to 4000 Hz.
// The two notes enter at 0.26 s, while the noise is still sounding.
Signal start() {
    Track t = Track::seconds(0.5);
    Signal w = filteredNoise(31, env(0.12, 0.12, 0.45), 1.0, 0, 200);
    lowpassSweep(w, 400, 4000);
    t.add(0, w);
    t.addAt(0.26, wave(Wave::Triangle, noteHz(79), env(0.003, 0.08, 0.22), 0.6));
    t.addAt(0.26, sine(noteHz(91), env(0.002, 0.05, 0.2), 0.2));
    return t.data();
}

// The second bell starts at 0.12 s and ends at 0.72 s, so a longer one needs a longer track.
Signal get() {
    Track t = Track::seconds(0.75);
    t.add(0, bell(noteHz(79), 0.4, 0.18, 0.8));
    t.addAt(0.12, bell(noteHz(84), 0.6, 0.3, 1.0));
    t.addAt(0.12, wave(Wave::Triangle, noteHz(72), env(0.004, 0.25, 0.6), 0.4));
    sparkles(t, 41, 0.15, 0.5, 5, 0.15);
    return t.data();
}

// The second note enters at 0.06 s, 0.01 s before the first has ended, so the pair has no gap.
Signal coinPing(double a, double b, double amp) {
    Track t = Track::seconds(0.36);
    t.add(0, wave(Wave::Square, noteHz(a), env(0.001, 0.05, 0.07), amp, 0, 8));
    t.addAt(0.06, wave(Wave::Square, noteHz(b), env(0.001, 0.1, 0.3), amp, 0, 8));
    return t.data();
}

// Four pings 0.07 s apart: the odd ones lie two semitones higher, and the level falls from 0.6 to
// 0.36.
Signal claim() {
    Track t = Track::seconds(0.65);
    for (int i = 0; i < 4; ++i)
        t.addAt(i * 0.07, coinPing(83 + (i % 2) * 2, 88 + (i % 2) * 2, 0.6 - 0.08 * i));
    return t.data();
}

// The seven bells start 0.045 s apart but last 0.5 s each, so they pile up into a chord over the
// soft low note.
Signal diamondShow() {
    Track t = Track::seconds(0.95);
    const double notes[] = {84, 88, 91, 95, 98, 100, 103};
    for (int i = 0; i < 7; ++i) t.addAt(i * 0.045, bell(noteHz(notes[i]), 0.5, 0.16, 0.5));
    t.add(0, wave(Wave::Triangle, noteHz(72), env(0.08, 0.3, 0.9), 0.3));
    sparkles(t, 51, 0.2, 0.7, 8, 0.14);
    return t.data();
}

// Three bells 0.08 s apart over noise above 4000 Hz, whose slow attack makes it swell behind them.
Signal getDiamonds() {
    Track t = Track::seconds(0.85);
    const double notes[] = {88, 91, 96};
    for (int i = 0; i < 3; ++i) t.addAt(i * 0.08, bell(noteHz(notes[i]), 0.6, 0.22, 0.7));
    Signal g = filteredNoise(61, env(0.05, 0.15, 0.5), 0.35, 0, 4000);
    t.add(0, g);
    sparkles(t, 62, 0.1, 0.6, 8, 0.15);
    return t.data();
}

Signal getCoin() {
    return coinPing(83, 88, 0.8);
}

// Swept noise and a gliding tone rise together, and two bells land at 0.42 s, just before the tone
// ends at 0.45 s.
Signal getSkin() {
    Track t = Track::seconds(0.95);
    Signal w = filteredNoise(71, env(0.15, 0.12, 0.5), 0.7, 0, 300);
    lowpassSweep(w, 300, 6000);
    t.add(0, w);
    // Built as a Tone directly because the wave helper has no parameters for vibrato.
    Tone up{Wave::Triangle, noteHz(69), 24, 0.5, env(0.02, 0.2, 0.45)};
    up.vibratoHz = 9;
    up.vibratoSemis = 0.3;
    t.add(0, tone(up));
    t.addAt(0.42, bell(noteHz(93), 0.5, 0.2, 0.7));
    t.addAt(0.42, bell(noteHz(100), 0.5, 0.15, 0.35));
    return t.data();
}

// A low thump comes first, and at 0.15 s noise and four bells burst out of it. The last bell ends
// at 1.03 s of 1.05 s.
Signal bonusOpen() {
    Track t = Track::seconds(1.05);
    t.add(0, sine(110, env(0.002, 0.12, 0.35), 1.0, -12));
    t.add(0, filteredNoise(81, env(0.002, 0.06, 0.18), 0.6, 1200, 0));
    t.addAt(0.15, filteredNoise(82, env(0.01, 0.2, 0.6), 0.35, 0, 3000));
    const double notes[] = {84, 88, 91, 96};
    for (int i = 0; i < 4; ++i) t.addAt(0.15 + i * 0.06, bell(noteHz(notes[i]), 0.7, 0.25, 0.45));
    sparkles(t, 83, 0.3, 0.9, 10, 0.15);
    return t.data();
}

Signal brass(double midi, double length, double amp) {
    // The last three values are the vibrato rate, the vibrato depth and the number of harmonics.
    Tone b{Wave::Saw, noteHz(midi), 0, amp, env(0.02, 0.5, length, 0.05), 5.5, 0.12, 8};
    Signal s = tone(b);
    lowpass(s, 3000);
    return s;
}

// The three lead notes last 0.12 s at steps of 0.1 s, so they join up. The chord's four voices are
// quieter, 0.32 against 0.5, because they sound at once.
Signal bonusGet() {
    Track t = Track::seconds(1.15);
    const double lead[] = {67, 72, 76};
    for (int i = 0; i < 3; ++i) t.addAt(i * 0.1, brass(lead[i], 0.12, 0.5));
    for (double m : {72.0, 76.0, 79.0, 84.0}) t.addAt(0.3, brass(m, 0.8, 0.32));
    t.addAt(0.3, sine(noteHz(48), env(0.01, 0.35, 0.8), 0.5));
    sparkles(t, 91, 0.35, 0.9, 6, 0.12);
    return t.data();
}

// The opening lowpass, from 800 to 5000 Hz, carries the movement; the gliding sine underneath is
// only a quarter as strong.
Signal bonusFly() {
    Track t = Track::seconds(0.35);
    Signal w = filteredNoise(101, env(0.05, 0.1, 0.33), 1.0, 0, 600);
    lowpassSweep(w, 800, 5000);
    t.add(0, w);
    t.add(0, sine(600, env(0.04, 0.1, 0.3), 0.25, 12));
    return t.data();
}

// The second note starts at 0.045 s, before the first ends at 0.06 s.
Signal select() {
    Track t = Track::seconds(0.13);
    t.add(0, sine(noteHz(84), env(0.002, 0.03, 0.06), 0.8));
    t.addAt(0.045, sine(noteHz(88), env(0.002, 0.035, 0.08), 0.8));
    return t.data();
}

// Two short notes and a bell, 0.09 s apart, each higher than the one before.
Signal submit() {
    Track t = Track::seconds(0.5);
    t.add(0, wave(Wave::Triangle, noteHz(72), env(0.003, 0.06, 0.12), 0.7));
    t.addAt(0.09, wave(Wave::Triangle, noteHz(79), env(0.003, 0.06, 0.12), 0.7));
    t.addAt(0.18, bell(noteHz(84), 0.3, 0.12, 0.8));
    return t.data();
}

// The saw starts on note 72 and the lower bell strikes note 84, an octave up, at 0.48 s, while the
// saw's last 0.02 s still sounds.
Signal fullProgress() {
    Track t = Track::seconds(0.95);
    Signal up = wave(Wave::Saw, noteHz(72), env(0.02, 1.0, 0.5, 0.3), 0.45, 12, 8);
    lowpass(up, 2500);
    t.add(0, up);
    t.addAt(0.48, bell(noteHz(84), 0.45, 0.2, 0.8));
    t.addAt(0.48, bell(noteHz(91), 0.45, 0.2, 0.5));
    sparkles(t, 111, 0.5, 0.85, 5, 0.14);
    return t.data();
}

// The multiplier strip spins for 4.3 s with an out-quad ease past about ninety cells:
// one tick per cell, fast at first and slowing down as the strip settles.
Signal expand() {
    const double spin = 4.3;
    const int cells = 90;
    Track t = Track::seconds(spin);
    for (int k = 0; k < cells; ++k) {
        // The inverse of the ease: position p = 1 - (1 - t)^2 gives t = 1 - sqrt(1 - p). Cell 1
        // ticks at 0.024 s, cell 45 at 1.26 s and cell 89 at 3.85 s, so the gaps grow towards the
        // end.
        const double at = spin * (1.0 - std::sqrt(1.0 - static_cast<double>(k) / cells));
        t.addAt(at, sine(2100, env(0.0005, 0.006, 0.025), 0.6, -6));
        // Each tick has a seed of its own, 200 to 289, so the ticks do not share one noise grain.
        t.addAt(at, filteredNoise(200 + static_cast<uint32_t>(k), env(0.0003, 0.003, 0.012), 0.25, 0, 2500));
    }
    // A soft whirr whose level follows the strip's speed.
    Signal whirr = filteredNoise(121, env(0.05, 0.0, spin, spin), 0.12, 900, 150);
    // The speed of an out-quad ease falls in a straight line to zero, so a linear fade matches it.
    for (size_t i = 0; i < whirr.size(); ++i)
        whirr[i] *= 1.0 - static_cast<double>(i) / static_cast<double>(whirr.size());
    t.add(0, whirr);
    return t.data();
}

Signal expandStop() {
    Track t = Track::seconds(0.55);
    t.add(0, filteredNoise(131, env(0.0005, 0.02, 0.08), 0.7, 2000, 200));
    t.add(0, sine(220, env(0.001, 0.06, 0.2), 0.7, -7));
    t.addAt(0.05, bell(noteHz(88), 0.5, 0.2, 0.6));
    return t.data();
}

// A noise burst and a low thump, then 26 crackles from 0.3 to 1.2 s. The generator seeded with 142
// places the crackles; their noise comes from seeds 150 to 175.
Signal boom() {
    Track t = Track::seconds(1.3);
    t.add(0, filteredNoise(141, env(0.005, 0.35, 1.2), 1.0, 600, 0));
    t.add(0, sine(70, env(0.003, 0.25, 0.6), 0.9, -12));
    Rng rng(142);
    for (int i = 0; i < 26; ++i) {
        const double at = 0.3 + 0.9 * (0.5 + 0.5 * rng.bipolar());
        t.addAt(at, filteredNoise(150 + static_cast<uint32_t>(i), env(0.0005, 0.004, 0.02), 0.35, 0, 3000));
    }
    return t.data();
}

// Holds a function and not a finished signal, so looking up names renders nothing.
struct Effect {
    const char* name;
    Signal (*render)();
    double peak;  // frequent sounds sit lower than the rewards
};

// The order here is the order of effectNames and renderAll. The names become file names, so
// capitals and the space in "expand stop" matter.
const std::vector<Effect>& effects() {
    static const std::vector<Effect> list = {
        {"click", click, 0.7},
        {"hit", hit, 0.72},
        {"Slide", slide, 0.68},
        {"return", returnSound, 0.7},
        {"win", win, 0.85},
        {"start", start, 0.7},
        {"get", get, 0.8},
        {"claim", claim, 0.8},
        {"diamond_show", diamondShow, 0.75},
        {"get_diamonds", getDiamonds, 0.8},
        {"get_coin", getCoin, 0.75},
        {"get_skin", getSkin, 0.8},
        {"bonus_open", bonusOpen, 0.85},
        {"bonus_get", bonusGet, 0.85},
        {"bonus_fly", bonusFly, 0.6},
        {"select", select, 0.65},
        {"submit", submit, 0.75},
        {"fullProgress", fullProgress, 0.8},
        {"expand", expand, 0.7},
        {"expand stop", expandStop, 0.8},
        {"boom", boom, 0.9},
    };
    return list;
}

// ------------------------------------------------------------------- music ---

// 125 beats a minute: a sixteenth is exactly 2646 samples at 22050 Hz.
constexpr size_t kSixteenth = 2646;
// Three sections of four bars. At 16 sixteenths a bar the loop is 508032 samples, or 23.04 s; the
// chord table and the melody tables depend on this count.
constexpr size_t kBars = 12;

struct Note {
    int at;   // sixteenth within the bar
    int len;  // sixteenths
    int midi;
};

// Chords per bar: root (bass) and a triad voicing.
struct Chord {
    int bass;
    int triad[3];
};

// Bass, chord stabs and arpeggio all read this table, so a chord changed here changes in all
// three.
const Chord kChords[kBars] = {
    {36, {60, 64, 67}}, {43, {59, 62, 67}}, {45, {57, 60, 64}}, {41, {57, 60, 65}},  // C G Am F
    {41, {57, 60, 65}}, {43, {59, 62, 67}}, {40, {55, 59, 64}}, {45, {57, 60, 64}},  // F G Em Am
    {36, {60, 64, 67}}, {43, {59, 62, 67}}, {41, {57, 60, 65}}, {43, {59, 62, 67}},  // C G F G
};

// One list per bar of the first section. A note's at plus len stays within 16; the gap after the
// three-sixteenth note is a rest.
const std::vector<Note> kMelodyA[4] = {
    {{0, 2, 76}, {2, 2, 79}, {4, 3, 84}, {8, 2, 79}, {10, 2, 76}, {12, 4, 74}},
    {{0, 2, 74}, {2, 2, 79}, {4, 3, 83}, {8, 2, 81}, {10, 2, 79}, {12, 4, 74}},
    {{0, 2, 72}, {2, 2, 76}, {4, 3, 81}, {8, 2, 79}, {10, 2, 76}, {12, 2, 72}, {14, 2, 74}},
    {{0, 2, 72}, {2, 2, 77}, {4, 4, 81}, {8, 2, 79}, {10, 2, 77}, {12, 4, 76}},
};
// Long notes for the middle section, where the arpeggio supplies the movement.
const std::vector<Note> kMelodyB[4] = {
    {{0, 8, 81}, {8, 8, 79}},
    {{0, 8, 83}, {8, 6, 86}, {14, 2, 83}},
    {{0, 12, 79}, {12, 4, 76}},
    {{0, 8, 76}, {8, 8, 84}},
};
const std::vector<Note> kMelodyC[4] = {
    {{0, 2, 76}, {2, 2, 79}, {4, 3, 84}, {8, 2, 86}, {10, 2, 84}, {12, 4, 79}},
    {{0, 2, 74}, {2, 2, 79}, {4, 3, 83}, {8, 2, 81}, {10, 2, 79}, {12, 4, 83}},
    {{0, 2, 81}, {2, 2, 77}, {4, 3, 84}, {8, 2, 81}, {10, 2, 77}, {12, 4, 76}},
    {{0, 2, 74}, {2, 2, 79}, {4, 2, 83}, {6, 2, 86}, {8, 4, 83}, {12, 2, 79}, {14, 2, 74}},
};

// Start sample of a sixteenth counted from the start of the loop: bar 1, sixteenth 4 gives 20 *
// 2646 = 52920.
size_t at16(size_t bar, int sixteenth) {
    return (bar * 16 + static_cast<size_t>(sixteenth)) * kSixteenth;
}
// A duration in seconds for the envelopes: two sixteenths are 0.24 s.
double secs16(int n) {
    return static_cast<double>(n) * kSixteenth / kRate;
}

// A low thump falls on beats 0 and 2, a noise hit on beats 1 and 3. Snare, hats, shaker and fill
// take seeds from 300, 500, 700 and 900 upwards; over twelve bars the highest shaker seed is 891,
// so the ranges do not meet.
void addDrums(Track& drums, size_t bar) {
    for (int beat = 0; beat < 4; ++beat) {
        const size_t at = at16(bar, beat * 4);
        if (beat % 2 == 0) {
            drums.add(at, sine(150, env(0.001, 0.09, 0.3), 0.9, -20));
        } else {
            drums.add(at, filteredNoise(300 + static_cast<uint32_t>(bar * 4 + beat), env(0.001, 0.06, 0.2),
                                        0.45, 5000, 700));
            drums.add(at, sine(200, env(0.001, 0.04, 0.1), 0.25, -4));
        }
        // Off-beat hats and a quiet shaker on the sixteenths.
        drums.add(at16(bar, beat * 4 + 2), filteredNoise(500 + static_cast<uint32_t>(bar * 4 + beat),
                                                         env(0.0005, 0.015, 0.05), 0.2, 0, 6000));
        for (int s = 1; s < 4; s += 2)
            drums.add(at16(bar, beat * 4 + s),
                      filteredNoise(700 + static_cast<uint32_t>(bar * 16 + static_cast<size_t>(beat) * 4 + s),
                                    env(0.0005, 0.008, 0.03), 0.07, 0, 7000));
    }
    // A little fill into the next section.
    if (bar % 4 == 3)
        for (int s = 12; s < 16; ++s)
            drums.add(at16(bar, s), filteredNoise(900 + static_cast<uint32_t>(bar * 16 + s),
                                                  env(0.001, 0.04, 0.1), 0.15 + 0.04 * (s - 12), 4000, 500));
}

void addBass(Track& bass, size_t bar) {
    const int root = kChords[bar].bass;
    // Semitones above the root for eight eighths: root, fifth (7) and octave (12). On root 36 the
    // bar plays 36, 36, 48, 36, 43, 36, 48, 43.
    const int pattern[8] = {0, 0, 12, 0, 7, 0, 12, 7};
    for (int e = 0; e < 8; ++e) {
        // At 95% of an eighth each note stops shortly before the next, which keeps repeated notes
        // apart.
        Signal n = wave(Wave::Triangle, noteHz(root + pattern[e]), env(0.004, 0.12, secs16(2) * 0.95), 0.55);
        const Signal sub = sine(noteHz(root + pattern[e]), env(0.004, 0.15, secs16(2) * 0.95), 0.35);
        for (size_t i = 0; i < n.size(); ++i) n[i] += sub[i];
        bass.add(at16(bar, e * 2), n);
    }
}

void addChords(Track& keys, size_t bar) {
    // Bouncy off-beat stabs of a soft electric-piano tone.
    for (int e = 0; e < 4; ++e) {
        for (int m : kChords[bar].triad) {
            Signal s = sine(noteHz(m), env(0.003, 0.12, secs16(2)), 0.22);
            // The octave partial fades three times as fast as the note, so it colours only the
            // attack.
            const Signal h = sine(noteHz(m) * 2.0, env(0.002, 0.04, secs16(2)), 0.06);
            for (size_t i = 0; i < s.size(); ++i) s[i] += h[i];
            // The stabs fall on sixteenths 2, 6, 10 and 14, together with the off-beat hats.
            keys.add(at16(bar, e * 4 + 2), s);
        }
    }
}

void addMelody(Track& lead, size_t bar, const std::vector<Note>& notes, double amp, bool bellTone) {
    for (const Note& n : notes) {
        // The extra 0.05 s lets a note run slightly into the next. It also carries the last note
        // past the end of the loop: 0.29 s with 0.24 s left.
        const double len = secs16(n.len) + 0.05;
        if (bellTone) {
            // Bells ring 0.3 s longer still, since they fade by themselves.
            lead.add(at16(bar, n.at), bell(noteHz(n.midi), len + 0.3, 0.35, amp));
        } else {
            Tone t{Wave::Triangle, noteHz(n.midi), 0, amp, env(0.01, 0.4, len, 0.05)};
            t.vibratoHz = 5.0;
            t.vibratoSemis = 0.08;
            lead.add(at16(bar, n.at), tone(t));
        }
    }
}

void addArpeggio(Track& bells, size_t bar) {
    const auto& c = kChords[bar].triad;
    const int order[8] = {0, 1, 2, 1, 0, 1, 2, 1};
    for (int e = 0; e < 8; ++e) {
        // The second half of the bar repeats the figure an octave higher: a triad 57, 60, 65 gives
        // 69, 72, 77, 72 and then 81, 84, 89, 84.
        const int octave = e >= 4 ? 24 : 12;
        bells.add(at16(bar, e * 2), bell(noteHz(c[order[e]] + octave), 0.3, 0.1, 0.18));
    }
}

}  // namespace

const std::vector<std::string>& effectNames() {
    // Built once from the effects table on the first call, so the names cannot drift from what can
    // be rendered.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const Effect& e : effects()) out.emplace_back(e.name);
        return out;
    }();
    return names;
}

// The name must match exactly, capitals included; an unknown one gives an empty result. Only the
// effect asked for is rendered.
std::optional<Pcm> renderEffect(const std::string& name) {
    for (const Effect& e : effects())
        if (name == e.name) return toPcm(e.render(), e.peak);
    return std::nullopt;
}

MusicShape musicShape() {
    return MusicShape{kSixteenth, 4 * kSixteenth, kBars};
}

Pcm renderMusic() {
    // The tracks and the mix share this length, so the summing loop can use one index for all of
    // them.
    const size_t n = musicShape().loopSamples();
    Track drums(n, true), bass(n, true), keys(n, true), lead(n, true), bells(n, true);
    for (size_t bar = 0; bar < kBars; ++bar) {
        addDrums(drums, bar);
        addBass(bass, bar);
        addChords(keys, bar);
        // Bar 6, for example, is section 1, bar 2 within it, and so takes the third list of
        // kMelodyB.
        const size_t section = bar / 4, inSection = bar % 4;
        if (section == 0) addMelody(lead, bar, kMelodyA[inSection], 0.32, false);
        if (section == 1) {
            addMelody(lead, bar, kMelodyB[inSection], 0.22, true);
            addArpeggio(bells, bar);
        }
        if (section == 2) addMelody(lead, bar, kMelodyC[inSection], 0.32, false);
    }
    // The echoes come after the bar loop so that they cover all the notes. Three sixteenths, 0.36
    // s, put the repeats off the beat.
    lead.echo(3 * kSixteenth, 0.3, 3);
    bells.echo(3 * kSixteenth, 0.35, 2);
    Signal mix(n, 0.0);
    for (const Track* t : {&drums, &bass, &keys, &lead, &bells})
        for (size_t i = 0; i < n; ++i) mix[i] += t->data()[i];
    return toPcm(mix, 0.6);
}

// Effects in table order, then the music; the paths are relative to the audio folder and use
// forward slashes.
std::vector<Clip> renderAll() {
    std::vector<Clip> out;
    for (const Effect& e : effects())
        out.push_back({std::string("SFX/") + e.name + ".wav", toPcm(e.render(), e.peak)});
    out.push_back({kMusicPath, renderMusic()});
    return out;
}

// Compares the jump from the last sample to the first with the steps the waveform takes near both
// ends.
bool seamIsContinuous(const Pcm& loop) {
    const auto& x = loop.samples;
    const size_t window = 64;
    // Both windows need 64 samples of their own. The check also turns away an empty loop before
    // front and back are read.
    if (x.size() < 2 * window) return false;
    int local = 0;
    // Takes the largest of 63 steps at the start and 63 at the end. If that is 10, a seam of up to
    // 28 passes.
    for (size_t i = 0; i + 1 < window; ++i) {
        local = std::max(local, std::abs(x[i + 1] - x[i]));
        local = std::max(local, std::abs(x[x.size() - 1 - i] - x[x.size() - 2 - i]));
    }
    const int seam = std::abs(x.front() - x.back());
    // A few steps of the quantizer on top of what the waveform does anyway.
    return seam <= 2 * local + 8;
}

// Renders all clips again and returns one line per problem; an empty list means that the folder
// matches.
std::vector<std::string> verifyAgainst(const std::string& audioDir) {
    namespace fs = std::filesystem;
    std::vector<std::string> problems;
    std::set<std::string> expected;
    for (const Clip& c : renderAll()) {
        // Entered before the file is read, so the list of known paths is complete even where files
        // are missing.
        expected.insert(c.path);
        const std::string file = (fs::path(audioDir) / c.path).string();
        const auto bytes = readFile(file);
        if (!bytes) {
            problems.push_back("missing: " + file);
            continue;
        }
        if (*bytes != encodeWav(c.pcm)) problems.push_back("differs from a fresh render: " + file);
        if (c.path == kMusicPath) {
            // The beat and seam checks look at the fresh render, so they test the music code even
            // when the file on disk differs.
            if (c.pcm.samples.size() % musicShape().beatSamples != 0)
                problems.push_back("music is not whole beats");
            if (!seamIsContinuous(c.pcm)) problems.push_back("music loop clicks at its seam: " + file);
        }
    }
    for (const char* folder : {"SFX", "BGM"}) {
        const fs::path dir = fs::path(audioDir) / folder;
        std::error_code ec;
        // With the error code a folder that does not exist yields no entries instead of an
        // exception; its missing clips are already in the list.
        for (const auto& entry : fs::directory_iterator(dir, ec)) {
            // Joined with a plain slash to match the clip paths on any platform.
            const std::string rel = std::string(folder) + "/" + entry.path().filename().string();
            if (entry.path().extension() == ".wav" && !expected.count(rel))
                problems.push_back("not made by this tool: " + entry.path().string());
        }
    }
    return problems;
}

}  // namespace sfx
