#pragma once
// File helpers of the baker: whole-file reads, SHA-256, PNG and WAV encoding, and the
// output folder that records what it wrote (the manifest is how bakes are compared).
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/vector/PixelBuffer.h"

namespace bake {

using Bytes = std::vector<uint8_t>;

bool ReadFile(const std::filesystem::path& file, Bytes& out);
bool ReadText(const std::filesystem::path& file, std::string& out);
std::string Sha256Hex(const void* data, size_t size);
inline std::string Sha256Hex(const Bytes& b) { return Sha256Hex(b.data(), b.size()); }

// PNG of straight-alpha RGBA8 pixels converted from the premultiplied buffer.
Bytes EncodePng(const engine::vector::PixelBuffer& pixels);
// Decodes to premultiplied RGBA8; false on a damaged file.
bool DecodePng(const Bytes& png, engine::vector::PixelBuffer& out, std::string& error);

// 16-bit PCM, 44.1 kHz; samples in -1..1 are clamped.
Bytes EncodeWav(const std::vector<float>& samples, int channels, int sampleRate = 44100);
// Reads back what EncodeWav writes (16-bit PCM, mono, 44.1 kHz); false for anything else.
bool DecodeWav(const Bytes& wav, std::vector<float>& samples, std::string& error);

// A folder being baked. Files go to a temporary name first and are renamed, so a bake
// stopped halfway never leaves a half-written file.
class OutputFolder {
public:
    explicit OutputFolder(std::filesystem::path root) : _root(std::move(root)) {}

    const std::filesystem::path& Root() const { return _root; }
    void Write(const std::string& relative, const Bytes& bytes);
    void WriteText(const std::string& relative, const std::string& text);
    void WriteJson(const std::string& relative, const nlohmann::json& value);
    void WritePng(const std::string& relative, const engine::vector::PixelBuffer& pixels);

    // Relative path -> SHA-256 of everything written by this bake.
    const std::map<std::string, std::string>& Manifest() const { return _manifest; }

private:
    std::filesystem::path _root;
    std::map<std::string, std::string> _manifest;
};

}  // namespace bake
