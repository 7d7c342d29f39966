// Log lines on a terminal show the services' rich-text colour tags as colours; written
// anywhere else they keep their exact text.
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/TerminalColor.h"

namespace {

TEST(TerminalColor, TagsBecomeColoursAndAnythingElseStays) {
    // Closing an inner tag brings back the enclosing colour, and closing the outermost one
    // restores the default. A colour left open is closed at the end of the text. An unknown colour
    // keeps its opening tag and also the closing tag that pairs with it, so in the "nope" row the
    // first closing tag stays as text and the second ends the red.
    struct Case {
        const char* In;
        const char* Out;
    } cases[] = {
        {"<color=white>vantor</color>: Ads ready", "\x1b[97mvantor\x1b[39m: Ads ready"},
        {"<color=#ff8000>hot</color>", "\x1b[38;2;255;128;0mhot\x1b[39m"},
        {"<color=red>a<color=blue>b</color>c</color>d", "\x1b[91ma\x1b[94mb\x1b[91mc\x1b[39md"},
        {"<color=green>left open", "\x1b[92mleft open\x1b[39m"},
        {"<color=sparkly>x</color>", "<color=sparkly>x</color>"},
        {"<color=#12345g>x</color>", "<color=#12345g>x</color>"},
        {"<color=red>a<color=nope>b</color>c</color>", "\x1b[91ma<color=nope>b</color>c\x1b[39m"},
        {"a < b > c </color> <color=", "a < b > c </color> <color="},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::RichTextToAnsi(c.In), c.Out) << c.In;
}

// What the stderr sink writes for one line while stderr is `fd`.
std::string WrittenTo(int fd, const std::function<std::string()>& read) {
    // Flushing before each switch keeps buffered text with the target it was written for.
    std::fflush(stderr);
    int saved = ::dup(STDERR_FILENO);
    ::dup2(fd, STDERR_FILENO);
    engine::Log::Warning("<color=white>vantor</color>: Cross Promo ready");
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    // Reading happens once stderr is restored, so a failure message printed from here on reaches
    // the real stderr.
    return read();
}

TEST(TerminalColor, OnlyATerminalGetsColours) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::string redirected = WrittenTo(::fileno(file), [&] {
        std::string text(256, '\0');
        // The duplicated descriptor shares its file offset with this stream, so after the write
        // the position is at the end of the text.
        std::rewind(file);
        text.resize(std::fread(text.data(), 1, text.size(), file));
        return text;
    });
    std::fclose(file);
    EXPECT_EQ(redirected, "[warning] <color=white>vantor</color>: Cross Promo ready\n");

    int master, slave;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    // The read runs inside the helper, while the slave end is still open. Once that end is closed,
    // reading the master can fail.
    std::string terminal = WrittenTo(slave, [&] {
        std::string text(256, '\0');
        ssize_t n = ::read(master, text.data(), text.size());
        text.resize(n > 0 ? static_cast<size_t>(n) : 0);
        return text;
    });
    ::close(slave);
    ::close(master);
    // This searches for the line instead of comparing all of it, because a terminal by default
    // turns the final newline into a carriage return and a newline.
    EXPECT_NE(terminal.find("[warning] \x1b[97mvantor\x1b[39m: Cross Promo ready"), std::string::npos) << terminal;
    EXPECT_EQ(terminal.find("<color="), std::string::npos) << terminal;
}

}  // namespace
