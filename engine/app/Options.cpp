/*
 * Turns the command line into an Options value, or into an error text and an exit code. One pass
 * over argv tries the engine's own names first, then those registered through AddOption, and keeps
 * other names starting with two dashes for the game. AddOption fills a process-wide list that both
 * the parser and the usage text read, so it has to be called before either. The first bad argument
 * ends the parse, and no partly filled Options is returned.
 */
#include "engine/app/Options.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace engine::app {
namespace {

// Succeeds only when the whole string is one number that fits T: "12" passes, while "12x", " 12",
// "+12" and an overflowing value fail. A minus sign is refused when T is unsigned. On failure out
// may be left unwritten, so callers must test the result before reading it.
template <typename T>
bool ParseNumber(const std::string& s, T& out) {
    if (s.empty()) return false;
    const char* b = s.data();
    const char* e = s.data() + s.size();
    auto [p, ec] = std::from_chars(b, e, out);
    return ec == std::errc() && p == e;
}

// strtod stops at the first character it can't use, so a string is accepted only if that is the
// terminator: "0.5" passes, "0.5s" doesn't. Unlike ParseNumber it skips leading spaces and writes
// out even on failure. Ranges are left to the caller.
bool ParseDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end && *end == '\0';
}

// A local static is built on first use, so AddOption also works from another file's static
// initialiser.
std::vector<OptionSpec>& Added() {
    static std::vector<OptionSpec> added;
    return added;
}

// Names AddOption refuses. Keep this in step with the branches in ParseOptions: those are tested
// before the added options, so an added option with an engine name would be accepted here but
// never reached there.
const char* const ENGINE_OPTIONS[] = {
    "--headless",     "--size",         "--frames",        "--at-frame", "--every",  "--fixed-dt",  "--seed",
    "--data-dir",     "--script",       "--screenshot",    "--settings", "--assets", "--log-level", "--profile",
    "--render-scale", "--profile-from", "--profile-until", "--help",     "-h"};

}  // namespace

bool AddOption(OptionSpec spec) {
    auto& added = Added();
    // The elements are C strings but spec.name is a std::string, so this compares text, not
    // pointers.
    if (std::find(std::begin(ENGINE_OPTIONS), std::end(ENGINE_OPTIONS), spec.name) != std::end(ENGINE_OPTIONS))
        return false;
    for (const OptionSpec& o : added)
        if (o.name == spec.name) return false;
    added.push_back(std::move(spec));
    return true;
}

std::string Usage() {
    std::string text =
        "options:\n"
        "  --headless            run without a window (deterministic frames)\n"
        "  --size WxH            screen size in pixels (headless) or window size\n"
        "  --frames N            stop after N frames\n"
        "  --fixed-dt S          every frame advances S seconds\n"
        "  --seed N              seed of the random generator\n"
        "  --data-dir DIR        persistent data folder\n"
        "  --script FILE         timed touches (see engine/app/README.md)\n"
        "  --screenshot FILE     write the framebuffer as PNG (with --at-frame N),\n"
        "                        or into a folder every N frames (with --every N)\n"
        "  --at-frame N          frame of the screenshot\n"
        "  --every N             screenshot interval in frames\n"
        "  --settings FILE       build settings override\n"
        "  --assets DIR          resource folder (default: the baked assets)\n"
        "  --log-level L         info, warning, error or none\n"
        "  --profile             print percentiles of the frames' work (processor time) at exit\n"
        "  --profile-from N      ... over the frames from frame N\n"
        "  --profile-until TEXT  ... up to the first frame that logs a line containing TEXT\n"
        "  --render-scale S      in the browser: most framebuffer pixels per CSS pixel\n";
    for (const OptionSpec& o : Added()) {
        // Pads the left part so that help starts at column 24: "  --levels N" is 12 characters and
        // gets 12 spaces. A left part of 24 or more gets a single space instead, so it never runs
        // into its help.
        std::string left = "  " + o.name + (o.value.empty() ? "" : " " + o.value);
        left.resize(std::max<size_t>(left.size() + 1, 24), ' ');
        text += left + o.help + "\n";
    }
    return text;
}

std::optional<Options> ParseOptions(int argc, const char* const* argv, std::string& error, bool& helpRequested) {
    Options o;
    helpRequested = false;
    // Takes the next argument as the value and moves i onto it, so the loop's own increment then
    // skips it. The value is taken as it stands, even if it begins with dashes: "--script
    // --headless" names a script called "--headless".
    auto need = [&](int& i, const std::string& name, std::string& value) {
        if (i + 1 >= argc) {
            error = "option " + name + " needs a value";
            return false;
        }
        value = argv[++i];
        return true;
    };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        std::string v;
        if (a == "--help" || a == "-h") {
            helpRequested = true;
            // Help travels through the error path; helpRequested is what tells it from a real
            // error. Parsing stops here, so a bad option placed before --help is reported instead,
            // and one after it is not looked at.
            error = Usage();
            return std::nullopt;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--profile") {
            o.profile = true;
        } else if (a == "--size") {
            if (!need(i, a, v)) return std::nullopt;
            // Splits at the first x: "1080x1920" gives 1080 and 1920. In "1080x1920x3" the second
            // part is "1920x3", which ParseNumber refuses.
            auto x = v.find('x');
            if (x == std::string::npos || !ParseNumber(v.substr(0, x), o.width) ||
                !ParseNumber(v.substr(x + 1), o.height) || o.width <= 0 || o.height <= 0 || o.width > 16384 ||
                o.height > 16384) {
                error = "bad --size '" + v + "' (expected WxH)";
                return std::nullopt;
            }
        } else if (a == "--profile-until") {
            if (!need(i, a, o.profileUntil)) return std::nullopt;
        } else if (a == "--frames" || a == "--at-frame" || a == "--every" || a == "--profile-from") {
            if (!need(i, a, v)) return std::nullopt;
            long n;
            // The order matters: n has no value if parsing failed, and the short circuit keeps it
            // from being read. Negatives are refused because -1 is how frames and atFrame say "not
            // given"; 0 is accepted.
            if (!ParseNumber(v, n) || n < 0) {
                error = "bad " + a + " '" + v + "'";
                return std::nullopt;
            }
            (a == "--frames" ? o.frames : a == "--at-frame" ? o.atFrame : a == "--every" ? o.every : o.profileFrom) = n;
        } else if (a == "--fixed-dt") {
            if (!need(i, a, v)) return std::nullopt;
            if (!ParseDouble(v, o.fixedDt) || o.fixedDt <= 0 || o.fixedDt > 1) {
                error = "bad --fixed-dt '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--render-scale") {
            if (!need(i, a, v)) return std::nullopt;
            if (!ParseDouble(v, o.renderScale) || o.renderScale < 0.25 || o.renderScale > 4) {
                error = "bad --render-scale '" + v + "' (0.25 to 4)";
                return std::nullopt;
            }
        } else if (a == "--seed") {
            if (!need(i, a, v)) return std::nullopt;
            unsigned s;
            if (!ParseNumber(v, s)) {
                error = "bad --seed '" + v + "'";
                return std::nullopt;
            }
            // The field is optional, so --seed 0 remains distinct from no seed at all.
            o.seed = s;
        } else if (a == "--data-dir") {
            if (!need(i, a, o.dataDir)) return std::nullopt;
        } else if (a == "--script") {
            if (!need(i, a, o.script)) return std::nullopt;
        } else if (a == "--screenshot") {
            if (!need(i, a, o.screenshot)) return std::nullopt;
        } else if (a == "--settings") {
            if (!need(i, a, o.settings)) return std::nullopt;
        } else if (a == "--assets") {
            if (!need(i, a, o.assets)) return std::nullopt;
        } else if (a == "--log-level") {
            if (!need(i, a, o.logLevel)) return std::nullopt;
            if (o.logLevel != "info" && o.logLevel != "warning" && o.logLevel != "error" && o.logLevel != "none") {
                error = "bad --log-level '" + o.logLevel + "'";
                return std::nullopt;
            }
        } else if (auto spec = std::find_if(Added().begin(), Added().end(),
                                            [&](const OptionSpec& s) { return s.name == a; });
                   spec != Added().end()) {
            // An empty value name marks a flag, which consumes no further argument; v then stays
            // empty and is stored as such below.
            if (!spec->value.empty()) {
                if (!need(i, a, v)) return std::nullopt;
                if (spec->check && !spec->check(v)) {
                    error = "bad " + a + " '" + v + "'";
                    return std::nullopt;
                }
            }
            // If the option is repeated, the last value wins.
            o.added[a] = v;
        } else if (a.rfind("--", 0) == 0) {
            // Unknown to the engine: kept for the game, with its value when one follows.
            o.extra.push_back(a);
            // Only a following argument with two dashes counts as the next option, so "--foo -5"
            // keeps both "--foo" and "-5", while "--foo --bar" keeps two names without values.
            if (i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0) o.extra.push_back(argv[++i]);
        } else {
            error = "unexpected argument '" + a + "'";
            return std::nullopt;
        }
    }
    return o;
}

std::optional<Options> ParseCommandLine(int argc, const char* const* argv, int& exitCode) {
    std::string error;
    bool help = false;
    auto options = ParseOptions(argc, argv, error, help);
    if (options) return options;
    std::string program = argc > 0 ? argv[0] : "program";
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole
    // name; "bin/game" becomes "game".
    program = program.substr(program.find_last_of('/') + 1);
    const std::string usage = "usage: " + program + " [options]\n" + Usage();
    if (help) {
        std::fputs(usage.c_str(), stdout);
    } else {
        std::fprintf(stderr, "%s: %s\n%s", program.c_str(), error.c_str(), usage.c_str());
    }
    // Written only when no options are returned; on success the caller's exitCode is left
    // untouched.
    exitCode = help ? 0 : 2;
    return std::nullopt;
}

}  // namespace engine::app
