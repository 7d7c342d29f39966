#pragma once
// Decodes RIFF WAVE data into interleaved float samples. Never trusts the sizes written
// in the file: every chunk is checked against the bytes actually present.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct PcmData {
    int channels = 0;            // 1 or 2
    int sampleRate = 0;          // frames per second
    std::vector<float> samples;  // interleaved, -1..1
    int Frames() const { return channels > 0 ? static_cast<int>(samples.size() / channels) : 0; }
};

// False with a reason in error for anything that is not a supported, intact WAVE file.
// A data chunk that claims more bytes than the file holds is read as far as it goes and
// noted in warning (streaming writers leave the size unset).
bool DecodeWav(std::span<const uint8_t> bytes, PcmData& out, std::string& error, std::string* warning = nullptr);

// The same checks, with the samples as 16-bit values (what clips keep): 16-bit PCM, the
// art's own layout, is copied as it is, without a float for every sample on the way;
// other layouts are decoded as above and rounded by ToInt16.
struct Pcm16Data {
    int channels = 0;
    int sampleRate = 0;
    std::vector<int16_t> samples;  // interleaved
};
bool DecodeWav16(std::span<const uint8_t> bytes, Pcm16Data& out, std::string& error, std::string* warning = nullptr);

// Where a file's samples are, from its first bytes (`head`) and its size: what a clip
// read from its file as it plays needs. The same checks as above, except that the data
// chunk may run past `head`.
struct WavHead {
    int channels = 0;
    int sampleRate = 0;
    bool pcm16 = false;     // 16-bit PCM, the layout a clip keeps
    size_t dataOffset = 0;  // of the first sample, in bytes from the start of the file
    size_t frames = 0;
};
bool ReadWavHead(std::span<const uint8_t> head, size_t fileSize, WavHead& out, std::string& error,
                 std::string* warning = nullptr);

// A sample of -1..1 (clamped) as a 16-bit value; a 16-bit one comes back unchanged.
int16_t ToInt16(float sample);

}  // namespace engine
