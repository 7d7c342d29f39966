#include "tools/devserver/FolderServer.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>

namespace devserver {

namespace fs = std::filesystem;

namespace {
// The file may be replaced while being served (a developer editing content): it is read
// whole, at most this much.
constexpr std::uintmax_t MAX_FILE_BYTES = 64u << 20;

bool IsInside(const fs::path& root, const fs::path& p) {
    auto r = root.begin(), q = p.begin();
    for (; r != root.end(); ++r, ++q)
        if (q == p.end() || *r != *q) return false;
    return true;
}
}  // namespace

std::optional<fs::path> FolderServer::Resolve(const fs::path& root, std::string_view requestPath) {
    if (requestPath.empty() || requestPath.front() != '/') return std::nullopt;
    fs::path rel;
    size_t at = 1;
    while (at <= requestPath.size()) {
        size_t end = requestPath.find('/', at);
        if (end == std::string_view::npos) end = requestPath.size();
        std::string_view seg = requestPath.substr(at, end - at);
        at = end + 1;
        if (seg.empty() || seg == ".") continue;
        // Decoded paths reach here: refuse anything a file system could read as a way up
        // or out, whatever the platform.
        if (seg == ".." || seg.find('\\') != std::string_view::npos || seg.find('\0') != std::string_view::npos ||
            seg.find(':') != std::string_view::npos)
            return std::nullopt;
        rel /= fs::path(std::string(seg));
    }
    std::error_code ec;
    const fs::path base = fs::weakly_canonical(root, ec);
    if (ec) return std::nullopt;
    // Symbolic links inside the folder must not lead out of it either.
    const fs::path full = fs::weakly_canonical(base / rel, ec);
    if (ec || !IsInside(base, full)) return std::nullopt;
    return full;
}

const char* FolderServer::ContentType(const fs::path& file) {
    const std::string ext = file.extension().string();
    if (ext == ".json") return "application/json";
    if (ext == ".png") return "image/png";
    if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
    if (ext == ".gif") return "image/gif";
    if (ext == ".mp4") return "video/mp4";
    if (ext == ".txt") return "text/plain; charset=utf-8";
    if (ext == ".html") return "text/html; charset=utf-8";
    // The web build: the browser compiles wasm while it downloads only when it is labelled.
    if (ext == ".js") return "text/javascript; charset=utf-8";
    if (ext == ".wasm") return "application/wasm";
    if (ext == ".webmanifest") return "application/manifest+json";
    if (ext == ".css") return "text/css; charset=utf-8";
    if (ext == ".svg") return "image/svg+xml";
    return "application/octet-stream";
}

bool FolderServer::Init(const fs::path& root, std::string& error) {
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        error = "not a folder: " + root.string();
        return false;
    }
    _root = fs::canonical(root, ec);
    if (ec) {
        error = "cannot open " + root.string() + ": " + ec.message();
        return false;
    }
    if (!LogLine)
        LogLine = [](const std::string& line) {
            std::fputs((line + "\n").c_str(), stdout);
            std::fflush(stdout);
        };
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); };
    _server.Get(".*", handler);
    // Everything else is refused: the server is read-only.
    auto refuse = [this](const httplib::Request& req, httplib::Response& res) {
        res.status = 405;
        res.set_header("Allow", "GET, HEAD");
        LogLine(req.method + " " + req.path + " 405");
    };
    _server.Post(".*", refuse);
    _server.Put(".*", refuse);
    _server.Delete(".*", refuse);
    _server.Patch(".*", refuse);
    // One request per connection: an idle pooled connection would hold a stop until the
    // keep-alive wait ran out.
    _server.set_keep_alive_max_count(1);
    return true;
}

int FolderServer::Bind(const std::string& host, int port) {
    if (port == 0) return _server.bind_to_any_port(host);
    return _server.bind_to_port(host, port) ? port : -1;
}

bool FolderServer::Listen() { return _server.listen_after_bind(); }

void FolderServer::Handle(const httplib::Request& req, httplib::Response& res) {
    auto finish = [&](int status, size_t bytes) {
        res.status = status;
        LogLine(req.method + " " + req.path + " " + std::to_string(status) + " " + std::to_string(bytes));
    };
    // A folder's address serves its index page (the web build's start page).
    const std::string path = !req.path.empty() && req.path.back() == '/' ? req.path + "index.html" : req.path;
    const std::optional<fs::path> file = Resolve(_root, path);
    if (!file) {
        res.set_content("forbidden\n", "text/plain");
        return finish(403, 0);
    }
    std::error_code ec;
    if (!fs::is_regular_file(*file, ec)) {
        res.set_content("not found\n", "text/plain");
        return finish(404, 0);
    }
    const std::uintmax_t size = fs::file_size(*file, ec);
    if (ec || size > MAX_FILE_BYTES) {
        res.set_content("cannot serve\n", "text/plain");
        return finish(500, 0);
    }
    std::ifstream in(*file, std::ios::binary);
    std::ostringstream body;
    body << in.rdbuf();
    if (!in && !in.eof()) {
        res.set_content("cannot read\n", "text/plain");
        return finish(500, 0);
    }
    std::string bytes = body.str();
    const size_t n = bytes.size();
    res.set_content(bytes, ContentType(*file));  // this cpp-httplib copies either way
    finish(200, n);
}

}  // namespace devserver
