#pragma once
// The engine's debug log: information, warning and error lines, each with an optional
// context object, sent to every registered sink. The game reports failures here and
// goes on; tests capture the lines to assert on them.
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Object;

enum class LogLevel { Info = 0, Warning = 1, Error = 2, None = 3 };

struct LogLine {
    LogLevel level;
    std::string message;
    std::string context;  // name of the context object, empty when none
};

using LogSink = std::function<void(const LogLine&)>;

class Log {
public:
    static void Info(std::string_view message, const Object* context = nullptr);
    static void Warning(std::string_view message, const Object* context = nullptr);
    static void Error(std::string_view message, const Object* context = nullptr);
    static void Write(LogLevel level, std::string_view message, const Object* context = nullptr);

    // Lines below this level are dropped before reaching any sink.
    static void SetMinimumLevel(LogLevel level);
    static LogLevel MinimumLevel();
    static bool ParseLevel(std::string_view text, LogLevel& out);

    // Returns an id for RemoveSink. The stderr sink is installed by default.
    static int AddSink(LogSink sink);
    static void RemoveSink(int id);
    static void SetStderrEnabled(bool enabled);
};

// Collects every line written while it lives; for tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const;
    bool Contains(std::string_view text, LogLevel level) const;
    bool Contains(std::string_view text) const;
    int Count(LogLevel level) const;
    void Clear();

private:
    int _sinkId;
    mutable std::mutex _mutex;
    std::vector<LogLine> _lines;
};

}  // namespace engine
