/*
 * Resolves relative paths against a base folder, reads whole files under a size limit and replaces
 * files atomically. Callers holding an outside path go through Resolve or InDataFolder first,
 * because the read, write and delete functions use the path they are given as it stands. Failures
 * come back as false or nullopt; reading and writing also put a reason in the optional error
 * string. The only state kept between calls is the counter that numbers temporary files.
 */
#include "engine/io/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "engine/core/Application.h"
#include "engine/core/FrameTrace.h"

namespace engine::io {

namespace {

std::string ErrnoText(std::string_view what) { return std::string(what) + ": " + std::strerror(errno); }

// Compares whole components rather than characters, so /data/application is not taken to be inside
// /data/app although the text begins the same. A path equal to base counts as inside.
bool IsInside(const std::filesystem::path& base, const std::filesystem::path& p) {
    auto b = base.begin(), be = base.end();
    auto i = p.begin(), ie = p.end();
    for (; b != be; ++b, ++i) {
        if (b->empty()) continue;  // trailing separator of base
        if (i == ie || *i != *b) return false;
    }
    return true;
}

}  // namespace

std::optional<std::filesystem::path> File::Resolve(const std::filesystem::path& base, std::string_view relative) {
    if (relative.empty() || relative.find('\0') != std::string_view::npos) return std::nullopt;
    std::filesystem::path rel(relative);
    if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) return std::nullopt;
    // Depth below base after each component. "a/../b" goes 1, 0, 1 and passes; "../app/f" reaches
    // -1 and is refused, even where base is itself called app and the normalised path would land
    // back inside it.
    int depth = 0;
    for (const auto& part : rel) {
        if (part == "..") {
            if (--depth < 0) return std::nullopt;
        } else if (part != "." && !part.empty()) {
            ++depth;
        }
    }
    std::error_code ec;
    std::filesystem::path lexicalBase = std::filesystem::absolute(base, ec).lexically_normal();
    if (ec) return std::nullopt;
    std::filesystem::path candidate = (lexicalBase / rel).lexically_normal();
    if (!IsInside(lexicalBase, candidate)) return std::nullopt;
    // Symbolic links already on disk may point anywhere; judge where they really lead.
    std::filesystem::path realBase = std::filesystem::weakly_canonical(lexicalBase, ec);
    if (ec) return std::nullopt;
    // weakly_canonical follows links in the part that exists and keeps the rest as written, so a
    // file still to be created can be resolved too.
    std::filesystem::path realCandidate = std::filesystem::weakly_canonical(candidate, ec);
    if (ec || !IsInside(realBase, realCandidate)) return std::nullopt;
    // The result is the lexical path, not the link-free one; the real paths serve only for the
    // check.
    return candidate;
}

std::optional<std::filesystem::path> File::InDataFolder(std::string_view relative) {
    return Resolve(Application::PersistentDataPath(), relative);
}

bool File::Exists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

bool File::ReadAll(const std::filesystem::path& path, std::string& out, std::string* error, size_t maxBytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = ErrnoText("cannot open " + path.string());
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (error) *error = path.string() + " is not a regular file";
        ::close(fd);
        return false;
    }
    // Refuses early, before memory is reserved for the content.
    if (static_cast<uint64_t>(st.st_size) > maxBytes) {
        if (error) *error = path.string() + " is larger than " + std::to_string(maxBytes) + " bytes";
        ::close(fd);
        return false;
    }
    std::string data;
    data.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (error) *error = ErrnoText("cannot read " + path.string());
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        data.append(buf, static_cast<size_t>(n));
        // The size from fstat is only a snapshot. A file that grows while being read is stopped
        // here, at most one buffer past the limit.
        if (data.size() > maxBytes) {
            if (error) *error = path.string() + " is larger than " + std::to_string(maxBytes) + " bytes";
            ::close(fd);
            return false;
        }
    }
    ::close(fd);
    // Assigned only after a complete read, so out keeps its old content on every failure.
    out = std::move(data);
    return true;
}

bool File::WriteAtomically(const std::filesystem::path& path, std::string_view data, std::string* error,
                           unsigned mode) {
    FrameTrace::Scope mark("file write");
    static std::atomic<unsigned> counter{0};
    std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    std::error_code ec;
    // The result in ec is not examined: if the folder is still missing, opening the temporary file
    // fails and reports why.
    std::filesystem::create_directories(dir, ec);
    std::filesystem::path tmp = path;
    // The process id separates processes and the counter separates calls within one, as in
    // save.json.tmp-4120-0. O_EXCL makes a leftover of the same name an error instead of
    // overwriting it.
    tmp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
        if (error) *error = ErrnoText("cannot create " + tmp.string());
        return false;
    }
    ::fchmod(fd, mode);  // the umask must not widen or narrow what the caller asked for
    const char* p = data.data();
    size_t left = data.size();
    bool ok = true;
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        // write may accept fewer bytes than asked, so the loop goes on from where it stopped.
        p += n;
        left -= static_cast<size_t>(n);
    }
    // The data must be on disk before the rename, or a crash could leave the new name on
    // incomplete content.
    if (ok && ::fsync(fd) != 0) ok = false;
    if (!ok && error) *error = ErrnoText("cannot write " + tmp.string());
    // close runs in every case; testing ok afterwards keeps an earlier error from being replaced.
    if (::close(fd) != 0 && ok) {
        ok = false;
        if (error) *error = ErrnoText("cannot close " + tmp.string());
    }
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
        ok = false;
        if (error) *error = ErrnoText("cannot rename onto " + path.string());
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    // The rename itself must reach the disk too.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The file is already replaced by now, so a folder that cannot be opened does not turn the
    // result into a failure.
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool File::Delete(const std::filesystem::path& path) {
    std::error_code ec;
    // False both when nothing was there and when removal failed.
    return std::filesystem::remove(path, ec);
}

}  // namespace engine::io
