/*
 * Moves data between memory and disk for the baker: whole-file reads, hashing, PNG and WAV
 * conversion, and the writes of OutputFolder. The text, JSON and PNG writers turn their input into
 * bytes and end in OutputFolder::Write, which puts the file in place and records its hash. Readers
 * and decoders report failure by returning false, while PNG encoding and writing throw.
 */
#include "tools/bake/Files.h"

#include <openssl/evp.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace bake {

// Opening at the end makes tellg give the size. A short read returns false, but out has been
// resized by then, so callers must not use it after a failure.
bool ReadFile(const std::filesystem::path& file, Bytes& out) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return false;
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return false;
    // One read of the whole file (a byte-wise copy through stream iterators was a tenth
    // of a validation).
    const std::streamoff size = in.tellg();
    if (size < 0) return false;
    out.resize(static_cast<size_t>(size));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(out.data()), size);
    return in.gcount() == size;
}

// An empty file counts as success and gives empty text.
bool ReadText(const std::filesystem::path& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

std::string Sha256Hex(const void* data, size_t size) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(data, size, md, &len, EVP_sha256(), nullptr);
    static const char* D = "0123456789abcdef";
    std::string s;
    for (unsigned int i = 0; i < len; ++i) {
        s += D[md[i] >> 4];
        s += D[md[i] & 15];
    }
    return s;
}

Bytes EncodePng(const engine::vector::PixelBuffer& px) {
    std::vector<uint8_t> straight(px.Pixels.size());
    for (size_t i = 0; i < px.Pixels.size(); i += 4) {
        uint8_t a = px.Pixels[i + 3];
        // Undoes the premultiplication with rounding: colour 64 at alpha 128 gives (64 * 255 + 64)
        // / 128 = 128. Alpha 0 would divide by zero, so it becomes black, and min caps a colour
        // larger than its alpha.
        for (int c = 0; c < 3; ++c)
            straight[i + c] = a == 0 ? 0 : static_cast<uint8_t>(std::min(255, (px.Pixels[i + c] * 255 + a / 2) / a));
        straight[i + 3] = a;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(px.Width);
    image.height = static_cast<png_uint_32>(px.Height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer this call only reports the size needed; the second call does the writing.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, straight.data(), 0, nullptr))
        throw std::runtime_error(std::string("PNG encoding failed: ") + image.message);
    Bytes out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, straight.data(), 0, nullptr))
        throw std::runtime_error(std::string("PNG encoding failed: ") + image.message);
    out.resize(size);
    return out;
}

bool DecodePng(const Bytes& png, engine::vector::PixelBuffer& out, std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) {
        error = image.message;
        return false;
    }
    // Asks libpng to convert to four bytes per pixel, which the loop below relies on, whatever the
    // file's own format.
    image.format = PNG_FORMAT_RGBA;
    engine::vector::PixelBuffer px(static_cast<int>(image.width), static_cast<int>(image.height));
    if (!png_image_finish_read(&image, nullptr, px.Pixels.data(), 0, nullptr)) {
        error = image.message;
        png_image_free(&image);
        return false;
    }
    for (size_t i = 0; i < px.Pixels.size(); i += 4) {
        unsigned a = px.Pixels[i + 3];
        // Adding 127 rounds to nearest: colour 128 at alpha 128 becomes 16511 / 255 = 64, the
        // reverse of the example in EncodePng.
        for (int c = 0; c < 3; ++c) px.Pixels[i + c] = static_cast<uint8_t>((px.Pixels[i + c] * a + 127) / 255);
    }
    out = std::move(px);
    return true;
}

Bytes EncodeWav(const std::vector<float>& samples, int channels, int sampleRate) {
    Bytes out;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    // Two bytes per sample over all channels, so samples must already be interleaved. For 100
    // samples this is 200, and the RIFF size below is 236.
    uint32_t dataSize = static_cast<uint32_t>(samples.size() * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    u32(36 + dataSize);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(16);
    u16(1);
    u16(static_cast<uint16_t>(channels));
    u32(static_cast<uint32_t>(sampleRate));
    u32(static_cast<uint32_t>(sampleRate * channels * 2));
    u16(static_cast<uint16_t>(channels * 2));
    u16(16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    u32(dataSize);
    for (float s : samples) {
        float c = std::clamp(s, -1.0f, 1.0f);
        auto v = static_cast<int16_t>(std::lround(c * 32767.0f));
        u16(static_cast<uint16_t>(v));
    }
    return out;
}

bool DecodeWav(const Bytes& wav, std::vector<float>& samples, std::string& error) {
    // Neither reader checks bounds; the size tests below must come before each use.
    auto u16 = [&](size_t at) { return static_cast<uint32_t>(wav[at] | (wav[at + 1] << 8)); };
    auto u32 = [&](size_t at) { return u16(at) | (u16(at + 2) << 16); };
    if (wav.size() < 12 || std::memcmp(wav.data(), "RIFF", 4) != 0 || std::memcmp(wav.data() + 8, "WAVE", 4) != 0)
        return (error = "not a WAVE file", false);
    bool format = false;
    for (size_t at = 12; at + 8 <= wav.size();) {
        uint32_t size = u32(at + 4);
        // The loop condition guarantees at + 8 <= wav.size(), so this subtraction cannot wrap
        // round.
        if (size > wav.size() - at - 8) return (error = "truncated chunk", false);
        if (std::memcmp(wav.data() + at, "fmt ", 4) == 0 && size >= 16) {
            if (u16(at + 8) != 1 || u16(at + 10) != 1 || u32(at + 12) != 44100 || u16(at + 22) != 16)
                return (error = "not 16-bit mono PCM at 44.1 kHz", false);
            format = true;
        } else if (std::memcmp(wav.data() + at, "data", 4) == 0) {
            if (!format) return (error = "data before the format", false);
            // An odd size drops its last byte: 5 bytes give 2 samples.
            samples.resize(size / 2);
            for (size_t i = 0; i < samples.size(); ++i)
                samples[i] = static_cast<float>(static_cast<int16_t>(u16(at + 8 + 2 * i))) / 32767.0f;
            return true;
        }
        // Chunks are padded to an even length, so a size of 5 advances by 14.
        at += 8 + size + (size & 1);
    }
    return (error = "no data chunk", false);
}

// Writing the same path again replaces the file and its hash. The manifest has no lock, so calls
// must come from one thread at a time.
void OutputFolder::Write(const std::string& relative, const Bytes& bytes) {
    std::filesystem::path file = _root / relative;
    std::filesystem::create_directories(file.parent_path());
    std::filesystem::path tmp = file;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw std::runtime_error("cannot write " + tmp.string());
    }
    // The block above has closed the stream, so its buffer is flushed before the rename.
    std::filesystem::rename(tmp, file);
    _manifest[relative] = Sha256Hex(bytes);
}

void OutputFolder::WriteText(const std::string& relative, const std::string& text) {
    Write(relative, Bytes(text.begin(), text.end()));
}

// The library keeps object keys sorted, so equal values give equal text and the same hash.
void OutputFolder::WriteJson(const std::string& relative, const nlohmann::json& value) {
    WriteText(relative, value.dump(1) + "\n");
}

void OutputFolder::WritePng(const std::string& relative, const engine::vector::PixelBuffer& pixels) {
    Write(relative, EncodePng(pixels));
}

}  // namespace bake
