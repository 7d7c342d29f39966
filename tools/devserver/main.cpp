// stencil_devserver [--host 127.0.0.1] [--port N] FOLDER
// Serves FOLDER over HTTP. The first line on stdout is the server's base URL
// (http://HOST:PORT), so a script can start it on a free port and read where it is;
// then one line per request. Stops on SIGINT or SIGTERM.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "tools/devserver/FolderServer.h"

namespace {
int Usage() {
    std::fprintf(stderr, "usage: stencil_devserver [--host 127.0.0.1] [--port N] FOLDER\n");
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    std::string host = "127.0.0.1", folder;
    int port = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--port" && i + 1 < argc) {
            char* end = nullptr;
            const long p = std::strtol(argv[++i], &end, 10);
            if (!end || *end || p < 0 || p > 65535) return Usage();
            port = static_cast<int>(p);
        } else if (a == "--host" && i + 1 < argc) {
            host = argv[++i];
        } else if (a == "-h" || a == "--help") {
            Usage();
            return 0;
        } else if (!a.empty() && a[0] != '-' && folder.empty()) {
            folder = a;
        } else {
            return Usage();
        }
    }
    if (folder.empty()) return Usage();
    // A development server: it answers this machine only.
    if (host != "127.0.0.1" && host != "localhost" && host != "::1") {
        std::fprintf(stderr, "stencil_devserver: only loopback hosts are served\n");
        return 2;
    }

    // Signals are taken by sigwait in this thread; the server thread never sees them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    devserver::FolderServer server;
    std::string error;
    if (!server.Init(folder, error)) {
        std::fprintf(stderr, "stencil_devserver: %s\n", error.c_str());
        return 1;
    }
    const int bound = server.Bind(host, port);
    if (bound <= 0) {
        std::fprintf(stderr, "stencil_devserver: cannot listen on %s:%d\n", host.c_str(), port);
        return 1;
    }
    std::printf("http://%s:%d\n", host == "::1" ? "[::1]" : host.c_str(), bound);
    std::fflush(stdout);

    std::thread listener([&server] { server.Listen(); });
    int sig = 0;
    sigwait(&signals, &sig);
    server.Stop();
    listener.join();
    std::fprintf(stderr, "stencil_devserver: stopped\n");
    return 0;
}
