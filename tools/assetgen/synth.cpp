/*
 * Renders notes additively into a float buffer and post-processes that buffer in place. addNote
 * sums into what is already there, so notes can overlap; filters, fades and normalize then rewrite
 * the whole buffer. Levels are not limited along the way, so normalize belongs last if the peak is
 * to hold. The circular modes run a filter over the buffer once beforehand, so its state at the
 * start matches a loop.
 */
#include "synth.h"

#include "wav_writer.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int kTableSize = 4096;

// The extra entry at the end repeats the start of the cycle, so interpolating from index 4095 can
// read index 4096 without wrapping.
const std::array<float, kTableSize + 1>& sineTable() {
  static const std::array<float, kTableSize + 1> table = [] {
    std::array<float, kTableSize + 1> t{};
    for (int i = 0; i <= kTableSize; ++i) t[size_t(i)] = float(std::sin(2.0 * 3.14159265358979 * i / kTableSize));
    return t;
  }();
  return table;
}

}  // namespace

// Note 69 is 440 Hz and each 12 notes double it, so 81 gives 880 Hz.
float midiToHz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

float sine(double turns) {
  double f = turns - std::floor(turns);
  double idx = f * kTableSize;
  int i = int(idx);
  float frac = float(idx - i);
  const auto& t = sineTable();
  return t[size_t(i)] + (t[size_t(i) + 1] - t[size_t(i)]) * frac;
}

// start must not be negative, as the index is checked only at the upper end, and wrapping needs a
// non-empty buffer.
void addNote(Samples& out, float start, float freq, float length, float gain, const Voice& v, bool wrap) {
  const int n = int(out.size());
  const int first = int(std::lround(start * kSampleRate));
  float longest = length + v.release;
  bool allDecay = !v.partials.empty();
  float slowest = 0;
  for (const Partial& p : v.partials) {
    allDecay = allDecay && p.decay > 0;
    slowest = std::max(slowest, p.decay);
  }
  // Decaying partials are inaudible after about seven time constants.
  if (allDecay) longest = std::min(longest, v.attack + slowest * 7.0f);
  const int count = int(longest * kSampleRate) + 1;
  const double dt = 1.0 / kSampleRate;
  std::vector<double> phase(v.partials.size(), 0.0);
  // Each partial's exponential decay as a running product instead of an exp() per sample.
  std::vector<float> level(v.partials.size()), fall(v.partials.size());
  for (size_t k = 0; k < v.partials.size(); ++k) {
    level[k] = v.partials[k].gain;
    fall[k] = v.partials[k].decay > 0 ? std::exp(-1.0f / (v.partials[k].decay * kSampleRate)) : 1.0f;
  }
  for (int i = 0; i < count; ++i) {
    int idx = first + i;
    if (idx >= n) {
      if (!wrap) break;
      // The modulo lets a tail longer than the buffer go round several times, adding to itself.
      idx %= n;
    }
    float t = float(i) / kSampleRate;
    float env = v.attack > 0 ? std::min(1.0f, t / v.attack) : 1.0f;
    // Smoothstep removes the corners at both ends of the linear attack ramp.
    env = env * env * (3 - 2 * env);
    if (t > length) env *= std::max(0.0f, 1.0f - (t - length) / v.release);
    float bend = 1.0f;
    if (v.vibratoDepth > 0) {
      // Vibrato grows over the first 0.4 s, so the note starts on its true pitch.
      float depth = v.vibratoDepth * std::min(1.0f, t / 0.4f);
      bend = std::exp2(depth * sine(t * v.vibratoHz) / 12.0f);
    }
    float sum = 0;
    for (size_t k = 0; k < v.partials.size(); ++k) {
      // Phase is accumulated rather than computed as frequency times t, so a changing bend never
      // makes the waveform jump.
      phase[k] += double(freq * v.partials[k].ratio * bend) * dt;
      sum += level[k] * sine(phase[k]);
      level[k] *= fall[k];
    }
    out[size_t(idx)] += sum * env * gain;
  }
}

namespace {

// Feedback delay whose length in samples is the size of buf, which must not be empty. The old
// sample is read before its slot is overwritten.
struct Comb {
  std::vector<float> buf;
  size_t pos = 0;
  float feedback, damp, store = 0;
  float process(float x) {
    float y = buf[pos];
    // A one-pole lowpass inside the loop makes high frequencies die away faster with each round
    // trip.
    store = y * (1 - damp) + store * damp;
    buf[pos] = x + store * feedback;
    pos = (pos + 1) % buf.size();
    return y;
  }
};

struct Allpass {
  std::vector<float> buf;
  size_t pos = 0;
  float process(float x) {
    float b = buf[pos];
    float y = -x + b;
    buf[pos] = x + b * 0.5f;
    pos = (pos + 1) % buf.size();
    return y;
  }
};

}  // namespace

void reverb(Samples& s, float wet, float roomSeconds, bool circular) {
  const int combLens[] = {1557, 1617, 1491, 1422, 1277, 1356};
  const int apLens[] = {556, 441, 341};
  std::vector<Comb> combs;
  // 1.5 s gives 0.82 and 2 s gives 0.86. The cap of 0.92 is reached from 2.75 s, and staying below
  // 1 keeps the loops decaying.
  float feedback = std::clamp(0.7f + roomSeconds * 0.08f, 0.7f, 0.92f);
  for (int l : combLens) combs.push_back({std::vector<float>(size_t(l), 0.0f), 0, feedback, 0.3f});
  std::vector<Allpass> aps;
  for (int l : apLens) aps.push_back({std::vector<float>(size_t(l), 0.0f)});
  // The combs run in parallel and are averaged; the allpasses then follow in series to smear the
  // echoes. Their delay lines keep state between calls.
  auto run = [&](float x) {
    float y = 0;
    for (Comb& c : combs) y += c.process(x);
    y *= 1.0f / float(combs.size());
    for (Allpass& a : aps) y = a.process(y);
    return y;
  };
  if (circular) {
    // Output is discarded here: this pass only fills the delay lines, leaving s untouched for the
    // real pass.
    for (float x : s) run(x);
  }
  // The dry part falls by only half the wet amount: wet 0.35 keeps 0.825 of the original.
  for (float& x : s) x = x * (1 - wet * 0.5f) + run(x) * wet;
}

void lowpass(Samples& s, float cutoffHz, bool circular) {
  float a = 1 - std::exp(-2 * 3.14159265f * cutoffHz / kSampleRate);
  float y = 0;
  if (circular) {
    for (float x : s) y += a * (x - y);
  }
  for (float& x : s) {
    y += a * (x - y);
    x = y;
  }
}

void fadeEdges(Samples& s, float inSeconds, float outSeconds) {
  int in = int(inSeconds * kSampleRate), out = int(outSeconds * kSampleRate);
  int n = int(s.size());
  // A fade of zero samples skips the loop, so the division by in never sees 0.
  for (int i = 0; i < std::min(in, n); ++i) s[size_t(i)] *= float(i) / float(in);
  for (int i = 0; i < std::min(out, n); ++i) {
    float k = float(i) / float(out);
    // Counts back from the end, so the last sample becomes exactly 0; squaring makes the fade
    // settle gently.
    s[size_t(n - 1 - i)] *= k * k;
  }
}

void normalize(Samples& s, float peakDb) {
  float peak = 0;
  for (float x : s) peak = std::max(peak, std::fabs(x));
  // A silent buffer stays as it is instead of being divided by 0.
  if (peak <= 0) return;
  float k = std::pow(10.0f, peakDb / 20.0f) / peak;
  for (float& x : s) x *= k;
}

Samples silence(float seconds) { return Samples(size_t(std::lround(seconds * kSampleRate)), 0.0f); }
