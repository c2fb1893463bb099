#include "sounds.h"

#include "noise.h"
#include "synth.h"
#include "wav_writer.h"

#include <cmath>

namespace fs = std::filesystem;

namespace {

constexpr float kPeakDb = -1.5f;

// The partials at 1.004 and 0.996 beat slowly against the fundamental: at 440 Hz they lie about
// 1.8 Hz to either side. Zero decay sustains the partials until the release.
const Voice kPad{{{1, 0.5f, 0}, {2, 0.18f, 0}, {3, 0.06f, 0}, {1.004f, 0.35f, 0}, {0.996f, 0.35f, 0}}, 0.9f, 1.6f};
const Voice kBass{{{1, 0.9f, 1.6f}, {2, 0.2f, 0.5f}, {3, 0.05f, 0.25f}}, 0.01f, 0.3f};
const Voice kPluck{{{1, 0.8f, 0.7f}, {2, 0.25f, 0.3f}, {3, 0.08f, 0.15f}, {4.2f, 0.05f, 0.05f}}, 0.004f, 0.2f};
const Voice kBell{{{1, 0.7f, 1.2f}, {2, 0.2f, 0.5f}, {3.01f, 0.12f, 0.3f}, {5.4f, 0.04f, 0.12f}}, 0.006f, 0.4f};

// Music: 12 bars at 75 bpm (38.4 s), looping back to the first chord.
Samples backgroundMusic() {
  constexpr float beat = 0.8f, bar = beat * 4;
  constexpr int bars = 12;
  Samples out = silence(bar * bars);
  // Chords as MIDI notes: Fmaj7 Am7 Bbmaj7 C | Dm7 Am7 Gm7 Csus-C | Fmaj7 Dm7 Bbmaj7 Csus-C
  const int chords[bars][4] = {{53, 57, 60, 64}, {57, 60, 64, 67}, {58, 62, 65, 69}, {55, 60, 64, 67},
                               {50, 57, 60, 65}, {57, 60, 64, 67}, {55, 58, 62, 65}, {55, 60, 65, 67},
                               {53, 57, 60, 64}, {50, 57, 60, 65}, {58, 62, 65, 69}, {55, 60, 65, 67}};
  const int roots[bars] = {41, 45, 46, 48, 38, 45, 43, 48, 41, 38, 46, 48};
  for (int b = 0; b < bars; ++b) {
    float t0 = float(b) * bar;
    for (int n : chords[b]) addNote(out, t0, midiToHz(float(n)), bar - 0.2f, 0.05f, kPad, true);
    addNote(out, t0, midiToHz(float(roots[b])), beat * 1.8f, 0.22f, kBass, true);
    addNote(out, t0 + beat * 2, midiToHz(float(roots[b] + (b % 2 ? 7 : 12))), beat * 1.8f, 0.15f, kBass, true);
    // Eighth-note arpeggio over the chord, an octave up, rising then falling.
    const int pattern[8] = {0, 1, 2, 3, 2, 1, 2, 1};
    for (int k = 0; k < 8; ++k) {
      int note = chords[b][pattern[k]] + 12;
      float accent = (k % 2 == 0) ? 1.0f : 0.7f;
      addNote(out, t0 + float(k) * beat * 0.5f, midiToHz(float(note)), beat * 0.45f, 0.06f * accent, kPluck, true);
    }
  }
  // The melody: {bar, beat, length in beats, MIDI note}.
  struct MelodyNote {
    int bar;
    float beat, beats;
    int note;
  };
  const MelodyNote melody[] = {
      {0, 0, 2, 81}, {0, 2, 1, 79},  {0, 3, 1, 77},  {1, 0, 2, 76},  {1, 2, 1, 79},  {1, 3, 1, 81},
      {2, 0, 1, 77}, {2, 1, 1, 81},  {2, 2, 2, 84},  {3, 0, 3, 79},  {4, 0, 2, 77},  {4, 2, 1, 81},
      {4, 3, 1, 79}, {5, 0, 2, 76},  {5, 2, 2, 72},  {6, 0, 1, 74},  {6, 1, 1, 77},  {6, 2, 2, 82},
      {7, 0, 1, 81}, {7, 1, 3, 79},  {8, 0, 2, 84},  {8, 2, 1, 81},  {8, 3, 1, 79},  {9, 0, 2, 81},
      {9, 2, 2, 77}, {10, 0, 1, 74}, {10, 1, 1, 77}, {10, 2, 2, 81}, {11, 0, 4, 79},
  };
  for (const MelodyNote& m : melody) {
    addNote(out, float(m.bar) * bar + m.beat * beat, midiToHz(float(m.note)), m.beats * beat * 0.9f, 0.1f, kBell, true);
  }
  lowpass(out, 9000, true);
  reverb(out, 0.35f, 2.0f, true);
  normalize(out, kPeakDb);
  return out;
}

// A card flip: a burst of band-passed noise that sweeps down and fades into air.
Samples woosh() {
  Samples out = silence(0.7f);
  Rng rng(9001);
  float low = 0, band = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    float t = float(i) / kSampleRate;
    float centre = 600 + 3400 * std::exp(-t / 0.12f);
    float f = 2 * std::sin(3.14159265f * centre / kSampleRate);
    float q = 0.9f;
    float x = rng.uniform() * 2 - 1;
    float high = x - low - q * band;
    band += f * high;
    low += f * band;
    float env = std::min(1.0f, t / 0.012f) * (0.85f * std::exp(-t / 0.09f) + 0.15f * std::exp(-t / 0.3f));
    out[i] = (band * 0.8f + low * 0.2f) * env;
  }
  fadeEdges(out, 0.003f, 0.08f);
  normalize(out, -3.0f);
  return out;
}

// A match: three quick rising bell notes.
Samples chime() {
  Samples out = silence(0.9f);
  const float notes[] = {84, 88, 91};
  for (int i = 0; i < 3; ++i) addNote(out, 0.09f * float(i), midiToHz(notes[i]), 0.2f, 0.5f, kBell);
  addNote(out, 0.18f, midiToHz(103), 0.1f, 0.08f, kBell);
  fadeEdges(out, 0.002f, 0.15f);
  normalize(out, kPeakDb);
  return out;
}

// A miss: two soft, low notes that drop in pitch like a muffled knock.
Samples bonk() {
  Samples out = silence(0.7f);
  auto knock = [&](float start, float freq) {
    double phase = 0;
    for (size_t i = size_t(start * kSampleRate); i < out.size(); ++i) {
      float t = float(i) / kSampleRate - start;
      float f = freq * (1 + 0.5f * std::exp(-t / 0.02f));
      phase += f / kSampleRate;
      float env = std::min(1.0f, t / 0.004f) * std::exp(-t / 0.12f);
      out[i] += (sine(phase) + 0.25f * sine(phase * 2)) * env;
    }
  };
  knock(0.0f, 233);
  knock(0.17f, 175);
  lowpass(out, 2500);
  fadeEdges(out, 0.002f, 0.1f);
  normalize(out, -2.0f);
  return out;
}

// A loss: a slow descending phrase in A minor over a quiet low chord.
Samples gameOver() {
  Samples out = silence(1.8f);
  const Voice lead{{{1, 0.7f, 0}, {2, 0.15f, 0}, {3, 0.12f, 0}}, 0.03f, 0.3f, 5.0f, 0.12f};
  const float notes[] = {76, 74, 72, 69};
  for (int i = 0; i < 4; ++i) {
    float len = i == 3 ? 0.85f : 0.26f;
    addNote(out, 0.32f * float(i), midiToHz(notes[i]), len, 0.35f, lead);
  }
  for (float n : {45.0f, 52.0f, 57.0f, 60.0f}) addNote(out, 0.0f, midiToHz(n), 1.2f, 0.06f, kPad);
  lowpass(out, 5000);
  reverb(out, 0.25f, 1.5f, false);
  fadeEdges(out, 0.005f, 0.25f);
  normalize(out, kPeakDb);
  return out;
}

// A win: a quick major arpeggio that opens into a bright held chord.
Samples fanfare() {
  Samples out = silence(2.0f);
  const Voice brass{{{1, 0.6f, 0}, {2, 0.3f, 0}, {3, 0.2f, 0}, {4, 0.12f, 0}, {5, 0.07f, 0}, {6, 0.04f, 0}},
                    0.02f,
                    0.5f,
                    5.5f,
                    0.08f};
  const float arp[] = {72, 76, 79, 84};
  for (int i = 0; i < 4; ++i) addNote(out, 0.11f * float(i), midiToHz(arp[i]), 0.14f, 0.3f, brass);
  for (float n : {72.0f, 76.0f, 79.0f, 84.0f}) addNote(out, 0.48f, midiToHz(n), 0.95f, 0.18f, brass);
  addNote(out, 0.48f, midiToHz(48), 0.95f, 0.3f, kBass);
  for (int i = 0; i < 4; ++i) addNote(out, 0.48f + 0.07f * float(i), midiToHz(arp[i] + 12), 0.1f, 0.12f, kBell);
  lowpass(out, 7000);
  reverb(out, 0.22f, 1.5f, false);
  fadeEdges(out, 0.003f, 0.35f);
  normalize(out, kPeakDb);
  return out;
}

// A button: a tiny tick with a breath of noise.
Samples click() {
  Samples out = silence(0.12f);
  Rng rng(9002);
  double phase = 0;
  float low = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    float t = float(i) / kSampleRate;
    phase += 1800.0 / kSampleRate;
    float noise = rng.uniform() * 2 - 1;
    low += 0.3f * (noise - low);
    out[i] = sine(phase) * std::exp(-t / 0.008f) * 0.8f + low * std::exp(-t / 0.004f) * 0.6f +
             sine(phase * 0.5) * std::exp(-t / 0.02f) * 0.2f;
  }
  fadeEdges(out, 0.0008f, 0.03f);
  normalize(out, -4.0f);
  return out;
}

// The last seconds of the timer: a soft, low wooden tick, quiet enough to repeat each second.
Samples tick() {
  Samples out = silence(0.09f);
  double phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    float t = float(i) / kSampleRate;
    phase += 1250.0 / kSampleRate;
    out[i] = (sine(phase) * 0.7f + sine(phase * 0.5) * 0.3f) * std::exp(-t / 0.012f);
  }
  lowpass(out, 4000);
  fadeEdges(out, 0.001f, 0.02f);
  normalize(out, -12.0f);
  return out;
}

}  // namespace

void generateSounds(const fs::path& out) {
  const fs::path dir = out / "Sounds";
  writeWav(dir / "Bgm.wav", backgroundMusic());
  writeWav(dir / "sfx-woosh.wav", woosh());
  writeWav(dir / "sfx-complate.wav", chime());
  writeWav(dir / "sfx-failed2.wav", bonk());
  writeWav(dir / "sfx-over.wav", gameOver());
  writeWav(dir / "sfx-finish.wav", fanfare());
  writeWav(dir / "sfx-click.wav", click());
  writeWav(dir / "sfx-tick.wav", tick());
}
