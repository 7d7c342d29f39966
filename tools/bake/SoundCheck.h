#pragma once
// The checks every baked sound passes, so none clips, thumps, clicks at its ends or drowns
// the music (or disappears under it). Used while baking and on the written files.
#include <string>
#include <vector>

namespace bake {

// The loop every other sound's level is measured against.
inline constexpr const char* MUSIC_NAME = "Music";
inline constexpr double SOUND_PEAK_DB = -1;        // highest sample, dBFS
inline constexpr double SOUND_DC_LIMIT = 0.001;    // mean of the samples, of full scale
inline constexpr double SOUND_EDGE_LIMIT = 0.001;  // first and last sample of a one-shot
// A one-shot's first 0.5 ms and last 2 ms stay under a tenth of its peak.
// A sound's level relative to the music's, in dB: loud enough to hear over it, never
// much louder.
inline constexpr double SOUND_LEVEL_MIN_DB = -12, SOUND_LEVEL_MAX_DB = 6;

// RMS in dBFS: of the whole file for a loop (it plays on and on), of its loudest 100 ms
// for a one-shot.
double SoundLevelDb(const std::vector<float>& samples, bool loop);

// What is wrong with a sound, one line each; empty when it passes. `musicLevelDb` is
// SoundLevelDb of the music; the music itself is checked with its own level.
std::vector<std::string> CheckSound(const std::string& name, const std::vector<float>& samples, bool loop,
                                    double musicLevelDb);

}  // namespace bake
