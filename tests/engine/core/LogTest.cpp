// Log lines are single lines of plain text: control characters in a message or a context
// name (a file name from a download, an id from a configuration) are masked in the log
// itself, so nothing written through it can forge a line of its own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Object.h"

using engine::Log;
using engine::LogCapture;

namespace {

// What the stderr sink prints while `write` runs.
template <typename F>
std::string Stderr(F write) {
    std::fflush(stderr);
    std::FILE* tmp = std::tmpfile();
    const int saved = ::dup(2);
    ::dup2(::fileno(tmp), 2);
    write();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    std::string out;
    std::rewind(tmp);
    for (int c; (c = std::fgetc(tmp)) != EOF;) out += static_cast<char>(c);
    std::fclose(tmp);
    return out;
}

TEST(Log, ControlCharactersAreMaskedForEverySink) {
    struct Case {
        std::string message;
        std::string logged;
    };
    const Case cases[] = {
        {"picture a.png\n[error] forged", "picture a.png\\n[error] forged"},
        {"id\r[error] forged", "id\\r[error] forged"},
        {"tab\tand bell\a and escape\x1b[2J and delete\x7f", "tab\\tand bell\\x07 and escape\\x1b[2J and delete\\x7f"},
        {"next line\xc2\x85[error] forged", "next line\\u0085[error] forged"},
        {"plain text, caf\xc3\xa9 and \xe2\x82\xac stay", "plain text, caf\xc3\xa9 and \xe2\x82\xac stay"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        LogCapture log;
        const std::string printed = Stderr([&] { Log::Error(c.message); });
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].message, c.logged);
        EXPECT_EQ(printed, "[error] " + c.logged + "\n");
    }
}

struct Named : engine::Object {
    using engine::Object::Object;
    void DestroyNow() override {}
};

TEST(Log, TheContextNameIsMaskedToo) {
    Named context("asset\n[error] forged");
    LogCapture log;
    const std::string printed = Stderr([&] { Log::Warning("loaded", &context); });
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].context, "asset\\n[error] forged");
    EXPECT_EQ(printed, "[warning] loaded (asset\\n[error] forged)\n");
}

}  // namespace
