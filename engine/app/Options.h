#pragma once
// Command-line options of the executable. Kept stable: tests and tools use them.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine::app {

struct Options {
    bool headless = false;
    int width = 0, height = 0;                 // --size WxH; 0 = the backend's default
    long frames = -1;                          // --frames N; -1 = until quit
    double fixedDt = 0;                        // --fixed-dt S; 0 = real time (headless: 1/60)
    std::optional<unsigned> seed;              // --seed N
    std::string dataDir;                       // --data-dir DIR
    std::string script;                        // --script FILE
    std::string screenshot;                    // --screenshot FILE or folder
    long atFrame = -1;                         // --at-frame N
    long every = 0;                            // --every N: with a folder, a shot every N frames
    std::string settings;                      // --settings FILE
    std::string logLevel = "info";             // --log-level info|warning|error|none
    bool profile = false;                      // --profile
    long profileFrom = 0;                      // --profile-from N: the profile's first frame
    std::string profileUntil;                  // --profile-until TEXT: its last, the frame logging TEXT
    std::string assets;                        // --assets DIR (resource root)
    double renderScale = 0;                    // --render-scale S: most framebuffer pixels per CSS pixel (browser)
    std::vector<std::string> extra;            // options nobody declared, kept in order with their values
    std::map<std::string, std::string> added;  // AddOption's options given: name -> value ("" for a flag)

    bool Given(const std::string& name) const { return added.count(name) > 0; }
    std::string Value(const std::string& name, const std::string& fallback = {}) const {
        auto it = added.find(name);
        return it == added.end() ? fallback : it->second;
    }
};

// An option of the program's own (the game's), added to the engine's before ParseOptions:
// parsed with them (a missing value, or one `check` refuses, is the same usage error) and
// listed in the usage text.
struct OptionSpec {
    std::string name;   // "--levels"
    std::string value;  // the value's name in the usage ("N"); empty for a flag
    std::string help;
    std::function<bool(const std::string&)> check;  // empty: any value
};
// False when the engine or an earlier call already uses the name.
bool AddOption(OptionSpec spec);

// Parses argv; on a bad option fills error and returns nullopt. "--help" sets error to
// the usage text with helpRequested.
std::optional<Options> ParseOptions(int argc, const char* const* argv, std::string& error, bool& helpRequested);
// The option list, the added options included.
std::string Usage();
// ParseOptions for main(): on --help prints the usage to stdout, on a bad option the error
// and the usage to stderr; then nullopt with the exit code to return (0 or 2).
std::optional<Options> ParseCommandLine(int argc, const char* const* argv, int& exitCode);

}  // namespace engine::app
