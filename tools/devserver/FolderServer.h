#pragma once
// Serves one folder read-only over HTTP on a loopback address: GET and HEAD of the files
// below the folder, nothing else. A request path that would leave the folder (dot-dot
// segments, an absolute or backslashed path, a symbolic link pointing outside) is
// refused with 403 and never touches the file outside. Every request is logged as one
// line: method, path, status and body size.
#include <httplib.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace devserver {

class FolderServer {
public:
    // Where a request path leads: the file inside the root, or nothing when the path
    // leaves the root or is malformed. The file need not exist.
    static std::optional<std::filesystem::path> Resolve(const std::filesystem::path& root,
                                                        std::string_view requestPath);
    static const char* ContentType(const std::filesystem::path& file);

    // Fails (false, with the reason) when root is not a readable folder.
    bool Init(const std::filesystem::path& root, std::string& error);
    // Binds host:port (port 0: one chosen by the system); returns the bound port or -1.
    int Bind(const std::string& host, int port);
    // Serves until Stop() (from another thread).
    bool Listen();
    void Stop() { _server.stop(); }
    bool IsRunning() const { return _server.is_running(); }

    // Receives one line per request; stdout by default.
    std::function<void(const std::string&)> LogLine;

private:
    void Handle(const httplib::Request& req, httplib::Response& res);

    httplib::Server _server;
    std::filesystem::path _root;
};

}  // namespace devserver
