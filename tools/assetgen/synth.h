#pragma once

#include <cstdint>
#include <vector>

using Samples = std::vector<float>;

// Small synthesis toolkit: everything works in seconds and Hz at kSampleRate.

float midiToHz(float note);
// Table sine of a phase in turns (1.0 = one cycle); faster than std::sin and just as smooth here.
float sine(double turns);

struct Partial {
  float ratio;  // frequency relative to the note
  float gain;
  float decay;  // time constant in seconds; 0 keeps it sustained
};

// A note built from partials, with an attack and a release around `length` seconds of hold.
struct Voice {
  std::vector<Partial> partials;
  float attack = 0.005f;
  float release = 0.3f;
  float vibratoHz = 0, vibratoDepth = 0;  // depth in semitones
};

// Mixes a note into `out` starting at `start` seconds. With `wrap` the note's tail continues at
// the beginning of the buffer, which makes a loop seamless.
void addNote(Samples& out, float start, float freq, float length, float gain, const Voice& v, bool wrap = false);

// Schroeder reverb. For a loop, `circular` runs the buffer through twice so the tail of the end
// is present at the start.
void reverb(Samples& s, float wet, float roomSeconds, bool circular);

void lowpass(Samples& s, float cutoffHz, bool circular = false);
void fadeEdges(Samples& s, float inSeconds, float outSeconds);
// Scales so the loudest sample sits at `peakDb` dBFS.
void normalize(Samples& s, float peakDb);
Samples silence(float seconds);
