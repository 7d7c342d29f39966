#pragma once
// Command-line options of the executable. Kept stable: tests and tools use them.
#include <optional>
#include <string>
#include <vector>

namespace engine::app {

struct Options {
    bool headless = false;
    int width = 0, height = 0;        // --size WxH; 0 = the backend's default
    long frames = -1;                 // --frames N; -1 = until quit
    double fixedDt = 0;               // --fixed-dt S; 0 = real time (headless: 1/60)
    std::optional<unsigned> seed;     // --seed N
    std::string dataDir;              // --data-dir DIR
    std::string script;               // --script FILE
    bool autoplay = false;            // --autoplay
    int levels = -1;                  // --levels N (autoplay: stop after N levels)
    std::string screenshot;           // --screenshot FILE or folder
    long atFrame = -1;                // --at-frame N
    long every = 0;                   // --every N: with a folder, a shot every N frames
    std::string settings;             // --settings FILE
    std::string logLevel = "info";    // --log-level info|warning|error|none
    bool profile = false;             // --profile
    std::string assets;               // --assets DIR (resource root)
    double renderScale = 0;           // --render-scale S: most framebuffer pixels per CSS pixel (browser)
    std::vector<std::string> extra;   // options the engine does not know, for the game
};

// Parses argv; on a bad option fills error and returns nullopt. "--help" sets error to
// the usage text with helpRequested.
std::optional<Options> ParseOptions(int argc, const char* const* argv, std::string& error, bool& helpRequested);
std::string Usage();

}  // namespace engine::app
