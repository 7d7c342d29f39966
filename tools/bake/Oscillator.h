#pragma once
// Band-limited waveforms for the sound synthesiser. A naive square or triangle has
// harmonics above half the sample rate that fold back as audible mirrored partials; these
// are summed from their harmonics below that limit, tapered so a glide adds or drops a
// partial without a click.
#include <string>

namespace bake {

enum class WaveKind { Sine, Triangle, Square };

// Throws on an unknown name (recipes are ours).
WaveKind ParseWave(const std::string& name);

// One sample of `kind` at `phase` (cycles, any real) for a fundamental of `hz`, with
// nothing above the band limit of the 44.1 kHz output. Peak about 1.
double BandLimitedWave(WaveKind kind, double phase, double hz);

}  // namespace bake
