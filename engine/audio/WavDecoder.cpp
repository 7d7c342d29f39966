/*
 * Turns the bytes of a WAVE file into interleaved samples, or tells where in the file those
 * samples lie. ReadLayout walks the chunks and either rejects the file with a reason or fills a
 * WavLayout; DecodeWav, DecodeWav16 and ReadWavHead all begin with it and write their output only
 * once it has succeeded, so a failed call leaves the caller's old data as it was. Its checks carry
 * the later pointer arithmetic: FloatSamples and the 16-bit copy read frames * channels samples
 * from the layout's data pointer without testing bounds again. No state is kept between calls.
 */
#include "engine/audio/WavDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/FrameTrace.h"

namespace engine {
namespace {

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// Each byte is widened to 32 unsigned bits before its shift, since a top byte of 0x80 or more
// shifted by 24 does not fit a signed int.
uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

constexpr uint16_t FORMAT_PCM = 1;
constexpr uint16_t FORMAT_FLOAT = 3;
constexpr uint16_t FORMAT_EXTENSIBLE = 0xFFFE;

// Relies on ReadLayout having let the format and size through: a float that is not 32 bits wide is
// read as 8 bytes, and a PCM size other than 8, 16 or 24 as 4 bytes. PCM is divided by half its
// range, so the lowest value gives exactly -1; float samples are passed on unclamped and may be
// NaN.
float Sample(const uint8_t* p, uint16_t format, int bits) {
    if (format == FORMAT_FLOAT) {
        if (bits == 32) {
            float f;
            std::memcpy(&f, p, 4);
            return f;
        }
        double d;
        std::memcpy(&d, p, 8);
        return static_cast<float>(d);
    }
    switch (bits) {
        // 8-bit samples are unsigned around 128: 0 gives -1, 128 gives 0 and 255 gives about
        // 0.992.
        case 8: return (static_cast<int>(p[0]) - 128) / 128.0f;
        case 16: return static_cast<int16_t>(U16(p)) / 32768.0f;
        case 24: {
            // The three bytes go to the top of the word so that the shift back by 8 carries the
            // sign down: FF FF FF becomes 0xFFFFFF00 and then -1, not 16777215.
            int32_t v = static_cast<int32_t>((p[0] << 8) | (p[1] << 16) | (static_cast<uint32_t>(p[2]) << 24)) >> 8;
            return static_cast<float>(v) / 8388608.0f;
        }
        default: return static_cast<float>(static_cast<int32_t>(U32(p)) / 2147483648.0);
    }
}

// What the chunks say, checked against the bytes present.
struct WavLayout {
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    // Points into the caller's bytes, so a layout must not outlive them.
    const uint8_t* data = nullptr;
    size_t frames = 0;
};

// `fileSize` is the size of the whole file when `bytes` is only its head: the data chunk
// may then run past the bytes given (its samples are read later, from the file).
bool ReadLayout(std::span<const uint8_t> bytes, size_t fileSize, WavLayout& layout, std::string& error,
                std::string* warning) {
    const size_t n = bytes.size();
    const uint8_t* b = bytes.data();
    if (n < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0) {
        error = "not a RIFF WAVE file";
        return false;
    }
    bool haveFormat = false;
    uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
    uint32_t rate = 0;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;

    size_t pos = 12;
    while (pos + 8 <= n) {
        const uint8_t* id = b + pos;
        size_t size = U32(b + pos + 4);
        size_t body = pos + 8;
        // Cannot wrap below zero, because the loop runs only while the whole 8-byte chunk header
        // lies within the bytes.
        size_t available = n - body;
        if (std::memcmp(id, "fmt ", 4) == 0) {
            if (size < 16 || size > available) {
                error = "format chunk is truncated";
                return false;
            }
            format = U16(b + body);
            channels = U16(b + body + 2);
            rate = U32(b + body + 4);
            blockAlign = U16(b + body + 12);
            bits = U16(b + body + 14);
            if (format == FORMAT_EXTENSIBLE) {
                // The sub-format read below sits at offset 24, past the 16 bytes a plain format
                // chunk has to hold.
                if (size < 40) {
                    error = "extensible format chunk is truncated";
                    return false;
                }
                format = U16(b + body + 24);  // first two bytes of the sub-format GUID
            }
            haveFormat = true;
        } else if (std::memcmp(id, "data", 4) == 0) {
            data = b + body;
            // The samples may reach to the end of the file even when only its head is here: with a
            // 4096-byte head, a body at 44 and a file of 100044 bytes, 100000 are available. The
            // max keeps the subtraction from wrapping if fileSize is smaller than the bytes given.
            available = std::max(n, fileSize) - body;
            if (size > available) {
                if (warning) *warning = "data chunk is shorter than its header says; reading what is there";
                size = available;
            }
            dataSize = size;
            break;  // anything after the samples is of no use to us
        }
        // A chunk that runs past the bytes ends the walk without an error of its own; the checks
        // below report whatever was not found by then.
        if (size > available) break;
        // An odd size skips one more byte: a 5-byte body at 20 puts the next header at 26.
        pos = body + size + (size & 1);  // chunks are padded to even sizes
    }

    // The walk stops at the data chunk, so a format chunk placed after the samples counts as
    // absent.
    if (!haveFormat) {
        error = "no format chunk";
        return false;
    }
    if (format != FORMAT_PCM && format != FORMAT_FLOAT) {
        error = "unsupported sample format " + std::to_string(format) + " (PCM and float only)";
        return false;
    }
    if (channels != 1 && channels != 2) {
        error = "unsupported channel count " + std::to_string(channels) + " (mono and stereo only)";
        return false;
    }
    bool bitsOk = format == FORMAT_PCM ? (bits == 8 || bits == 16 || bits == 24 || bits == 32)
                                       : (bits == 32 || bits == 64);
    if (!bitsOk) {
        error = "unsupported sample size of " + std::to_string(bits) + " bits";
        return false;
    }
    if (rate < 8000 || rate > 192000) {
        error = "unsupported sample rate " + std::to_string(rate);
        return false;
    }
    // Samples are read tightly packed, so the block alignment must equal this exactly: stereo
    // 24-bit has to be 6, and a file that pads each sample to 4 bytes (alignment 8) is refused.
    const size_t frameBytes = static_cast<size_t>(channels) * (bits / 8);
    if (blockAlign != frameBytes) {
        error = "block alignment " + std::to_string(blockAlign) + " does not match the sample layout";
        return false;
    }
    if (!data) {
        error = "no data chunk";
        return false;
    }
    // The division drops an incomplete last frame: 1003 bytes of 4-byte frames give 250 frames.
    // The divisor is not zero, as the channel and bit checks have passed.
    const size_t frames = dataSize / frameBytes;
    if (frames == 0) {
        error = "no audio data";
        return false;
    }
    layout = {format, channels, bits, rate, data, frames};
    return true;
}

// With the file size equal to the bytes given, all counted frames lie inside them, which the
// decoding functions need before they read a sample.
bool ReadLayout(std::span<const uint8_t> bytes, WavLayout& layout, std::string& error, std::string* warning) {
    return ReadLayout(bytes, bytes.size(), layout, error, warning);
}

PcmData FloatSamples(const WavLayout& l) {
    PcmData pcm;
    pcm.channels = l.channels;
    pcm.sampleRate = static_cast<int>(l.rate);
    pcm.samples.resize(l.frames * l.channels);
    // The stride is one sample, not one frame; the channels stay interleaved in the order of the
    // file.
    const size_t step = l.bits / 8;
    for (size_t i = 0; i < l.frames * l.channels; ++i) {
        float v = Sample(l.data + i * step, l.format, l.bits);
        pcm.samples[i] = std::isfinite(v) ? v : 0.0f;  // one NaN would silence the whole mix
    }
    return pcm;
}

}  // namespace

bool DecodeWav(std::span<const uint8_t> bytes, PcmData& out, std::string& error, std::string* warning) {
    FrameTrace::Scope mark("WAV decode");
    WavLayout l;
    if (!ReadLayout(bytes, l, error, warning)) return false;
    out = FloatSamples(l);
    return true;
}

int16_t ToInt16(float sample) {
    const float s = std::clamp(sample, -1.0f, 1.0f);
    // Scaling by 32768 undoes the division in Sample, but 1.0 would become 32768, one more than
    // fits, hence the cap at 32767. The input must not be NaN, which clamp lets through;
    // FloatSamples has already turned those into 0.
    return static_cast<int16_t>(std::clamp(std::lround(s * 32768.0f), -32768l, 32767l));
}

bool DecodeWav16(std::span<const uint8_t> bytes, Pcm16Data& out, std::string& error, std::string* warning) {
    FrameTrace::Scope mark("WAV decode");
    WavLayout l;
    if (!ReadLayout(bytes, l, error, warning)) return false;
    Pcm16Data pcm;
    pcm.channels = l.channels;
    pcm.sampleRate = static_cast<int>(l.rate);
    if (l.format == FORMAT_PCM && l.bits == 16) {
        // Little-endian samples, as this machine keeps them.
        pcm.samples.resize(l.frames * l.channels);
        std::memcpy(pcm.samples.data(), l.data, pcm.samples.size() * sizeof(int16_t));
    } else {
        const PcmData floats = FloatSamples(l);
        pcm.samples.resize(floats.samples.size());
        std::transform(floats.samples.begin(), floats.samples.end(), pcm.samples.begin(), ToInt16);
    }
    out = std::move(pcm);
    return true;
}

bool ReadWavHead(std::span<const uint8_t> head, size_t fileSize, WavHead& out, std::string& error,
                 std::string* warning) {
    WavLayout l;
    if (!ReadLayout(head, fileSize, l, error, warning)) return false;
    out.channels = l.channels;
    out.sampleRate = static_cast<int>(l.rate);
    out.pcm16 = l.format == FORMAT_PCM && l.bits == 16;
    // The head starts at the file's first byte, so the pointer difference is a file offset: 12 +
    // 24 + 8 = 44 when a 16-byte format chunk is followed directly by the data. The pointer may
    // lie just past the head and is not read through here.
    out.dataOffset = static_cast<size_t>(l.data - head.data());
    out.frames = l.frames;
    return true;
}

}  // namespace engine
