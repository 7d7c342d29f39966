/*
 * Reads whole files into memory up to a size limit, and writes whole files through a temporary
 * neighbour that is renamed into place. Both report failure by returning false with an optional
 * reason, and a failed read leaves the caller's buffer as it was.
 */
#include "engine/core/FileBytes.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "engine/core/FrameTrace.h"

namespace engine {

bool ReadFileBytes(const std::filesystem::path& path, std::vector<uint8_t>& out, std::string* error, size_t maxBytes) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why + " " + path.string();
        return false;
    };
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) return fail("cannot open");
    std::vector<uint8_t> bytes;
    // The size is a hint only (a file may change under us): read until the end.
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec && size > maxBytes) return fail("file too large");
    // The spare byte lets the first read come up short: a 100-byte file gets a 101-byte buffer,
    // fread returns 100 and the loop ends without growing.
    bytes.resize(ec ? size_t(64) << 10 : size_t(size) + 1);
    size_t used = 0;
    for (;;) {
        used += std::fread(bytes.data() + used, 1, bytes.size() - used, f.get());
        if (used > maxBytes) return fail("file too large");
        if (used < bytes.size()) break;
        // The cap is one byte above the limit, just enough to notice a file that exceeds it.
        bytes.resize(std::min(maxBytes + 1, bytes.size() * 2));
    }
    if (std::ferror(f.get())) return fail("cannot read");
    bytes.resize(used);
    out = std::move(bytes);
    return true;
}

bool WriteFileBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes, std::string* error) {
    FrameTrace::Scope mark("file write");
    const std::string tmp = path.string() + ".tmp";
    auto fail = [&](const std::string& why) {
        if (error) *error = why + " " + path.string();
        std::remove(tmp.c_str());
        return false;
    };
    {
        std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(tmp.c_str(), "wb"), &std::fclose);
        if (!f) return fail("cannot write");
        if (std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size()) return fail("cannot write");
        // Closing flushes buffered data and can fail, so its result counts. Releasing first keeps
        // the unique_ptr from closing twice.
        if (std::fclose(f.release()) != 0) return fail("cannot write");
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) return fail("cannot replace");
    return true;
}

}  // namespace engine
