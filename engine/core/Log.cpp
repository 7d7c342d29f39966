/*
 * Sends log messages to stderr and to registered sinks. Write filters by level, masks control
 * characters, prints, then hands the finished line to the sinks on the calling thread. One mutex
 * guards the shared settings and the sink list, and it is released before output starts.
 * LogCapture is a sink that stores lines under a mutex of its own, for later queries.
 */
#include "engine/core/Log.h"

#include <unistd.h>

#include <cstdio>
#include <map>

#include "engine/core/Object.h"
#include "engine/core/TerminalColor.h"

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    // Keyed by rising id, so sinks run in the order they were added.
    std::map<int, LogSink> sinks;
    // Ids are not reused, so an old id cannot remove a newer sink.
    int nextId = 1;
    bool stderrEnabled = true;
    LogLevel minimum = LogLevel::Info;
};

LogState& State() {
    // Built on first use, so logging also works from the constructors of other static objects.
    static LogState state;
    return state;
}

const char* LevelTag(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
        default: return "";
    }
}

// One log line is one line of text: a line break or terminal control in a message (a
// file name from a download, an id from a configuration) would otherwise forge lines
// that readers of the log take as the engine's own.
std::string MaskControls(std::string_view text) {
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Unsigned, because a plain char may be negative for bytes from 0x80 up, which would break
        // the comparisons and the shifts.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7f) {
            // The escape byte 0x1b becomes the four characters \x1b: 0x1b >> 4 is 1 and 0x1b & 15
            // is 11, the digit b.
            out += "\\x";
            out += HEX[c >> 4];
            out += HEX[c & 15];
        } else if (c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
            // C1 controls in UTF-8 (NEL among them is a line break to some readers).
            const auto c1 = static_cast<unsigned char>(text[++i]);
            out += "\\u00";
            out += HEX[c1 >> 4];
            out += HEX[c1 & 15];
        } else {
            // Other bytes pass unchanged, which keeps the rest of UTF-8 text intact.
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace

void Log::Info(std::string_view message, const Object* context) { Write(LogLevel::Info, message, context); }
void Log::Warning(std::string_view message, const Object* context) { Write(LogLevel::Warning, message, context); }
void Log::Error(std::string_view message, const Object* context) { Write(LogLevel::Error, message, context); }

void Log::Write(LogLevel level, std::string_view message, const Object* context) {
    LogState& s = State();
    std::vector<LogSink> sinks;
    bool toStderr;
    {
        std::lock_guard lock(s.mutex);
        // Filtered before masking, so a suppressed message costs little more than the lock.
        if (level < s.minimum) return;
        // Copied so that the sinks can run without the lock.
        for (auto& [id, sink] : s.sinks) sinks.push_back(sink);
        toStderr = s.stderrEnabled;
    }
    // The context's name is masked as well, since it is printed on the same line.
    LogLine line{level, MaskControls(message), context ? MaskControls(context->name) : std::string()};
    if (toStderr) {
        // A terminal shows the colour tags as colours; redirected output keeps the exact text.
        const std::string text = ::isatty(STDERR_FILENO) ? RichTextToAnsi(line.message) : line.message;
        if (line.context.empty())
            std::fprintf(stderr, "[%s] %s\n", LevelTag(level), text.c_str());
        else
            std::fprintf(stderr, "[%s] %s (%s)\n", LevelTag(level), text.c_str(), line.context.c_str());
    }
    // Called with the mutex free: a sink may itself log or add and remove sinks, which would
    // otherwise deadlock. Sinks get the masked message with its colour tags, not the terminal
    // form. Threads that log at the same time can enter a sink together, so it has to do its own
    // locking.
    for (auto& sink : sinks) sink(line);
}

void Log::SetMinimumLevel(LogLevel level) {
    std::lock_guard lock(State().mutex);
    State().minimum = level;
}

LogLevel Log::MinimumLevel() {
    std::lock_guard lock(State().mutex);
    return State().minimum;
}

// Accepts exactly these lower-case words; for other text it returns false and leaves out
// unchanged.
bool Log::ParseLevel(std::string_view text, LogLevel& out) {
    if (text == "info")
        out = LogLevel::Info;
    else if (text == "warning")
        out = LogLevel::Warning;
    else if (text == "error")
        out = LogLevel::Error;
    else if (text == "none")
        out = LogLevel::None;
    else
        return false;
    return true;
}

int Log::AddSink(LogSink sink) {
    std::lock_guard lock(State().mutex);
    int id = State().nextId++;
    State().sinks[id] = std::move(sink);
    return id;
}

// An unknown id is ignored.
void Log::RemoveSink(int id) {
    std::lock_guard lock(State().mutex);
    State().sinks.erase(id);
}

void Log::SetStderrEnabled(bool enabled) {
    std::lock_guard lock(State().mutex);
    State().stderrEnabled = enabled;
}

LogCapture::LogCapture() {
    // The sink holds this object's address, so the capture must stay where it is until its
    // destructor removes the sink.
    _sinkId = Log::AddSink([this](const LogLine& line) {
        std::lock_guard lock(_mutex);
        _lines.push_back(line);
    });
}

LogCapture::~LogCapture() { Log::RemoveSink(_sinkId); }

// Returns a copy, so the caller can walk it while other threads go on logging.
std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard lock(_mutex);
    return _lines;
}

// Searches the masked message: a line break has to be looked for as a backslash followed by n. The
// context name is not searched, and an empty text matches any line of the level.
bool LogCapture::Contains(std::string_view text, LogLevel level) const {
    std::lock_guard lock(_mutex);
    for (auto& l : _lines)
        if (l.level == level && l.message.find(text) != std::string::npos) return true;
    return false;
}

bool LogCapture::Contains(std::string_view text) const {
    std::lock_guard lock(_mutex);
    for (auto& l : _lines)
        if (l.message.find(text) != std::string::npos) return true;
    return false;
}

// Lines below the minimum level never reach the sink, so they are not counted.
int LogCapture::Count(LogLevel level) const {
    std::lock_guard lock(_mutex);
    int n = 0;
    for (auto& l : _lines)
        if (l.level == level) ++n;
    return n;
}

// Drops the stored lines only; the sink stays registered and capturing goes on.
void LogCapture::Clear() {
    std::lock_guard lock(_mutex);
    _lines.clear();
}

}  // namespace engine
