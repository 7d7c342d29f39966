// Random ranges, calendar arithmetic, resource paths, opening links and the command-line
// and script parsers of the application.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/app/App.h"
#include "engine/app/Options.h"
#include "engine/app/ScriptedInput.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"

using namespace engine;

TEST(RandomTest, FloatRangeReachesBothEndsAndIntRangeExcludesTheUpperEnd) {
    // A fixed seed gives the same draws on every run, so the counting checks below cannot pass one
    // time and fail the next.
    Random::InitState(7);
    // Two-value integer range: both values appear, never the upper end.
    int seen[3] = {0, 0, 0};
    // The drawn number is used as the index. The third slot exists so that a draw of the upper
    // end, 2, would be counted and reported instead of being written past the array.
    for (int i = 0; i < 2000; ++i) ++seen[Random::Range(0, 2)];
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
    EXPECT_EQ(seen[2], 0);
    // An empty range and a reversed one both yield the first argument: (5, 5) and (5, 3) give 5.
    // Callers therefore need no check before drawing from a range that may have collapsed.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 3), 5);
    for (int i = 0; i < 10000; ++i) {
        // The float literals select the float overload, whose result may equal either bound,
        // unlike the integer one.
        float v = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(v, -1.0f);
        ASSERT_LE(v, 1.0f);
    }
    EXPECT_EQ(Random::Range(2.0f, 2.0f), 2.0f);
    // Same seed, same sequence.
    Random::InitState(99);
    // The first value after seeding is kept and compared exactly with the first value after
    // seeding again, so InitState has to reset the whole state of the generator.
    float a = Random::Value();
    Random::InitState(99);
    EXPECT_EQ(a, Random::Value());
}

// One pair of moments and the signed number of calendar days from the first to the second.
struct DayCase {
    DateTime from, to;
    int days;
};

TEST(DateTimeTest, WholeDaysCountCalendarDaysAndFieldsRoundTrip) {
    // The first two rows separate calendar days from elapsed time: two seconds across midnight
    // count as 1, while almost 24 hours within one date count as 0. The long span is 26 years of
    // 365 days plus 7 leap days, 9497, plus the 355 days from 1 January to 22 December 2026, which
    // makes 9852. The last row shows that going backwards gives a negative count.
    const DayCase cases[] = {
        {DateTime(2026, 12, 22, 23, 59, 59), DateTime(2026, 12, 23, 0, 0, 1), 1},
        {DateTime(2026, 12, 22, 0, 0, 0), DateTime(2026, 12, 22, 23, 59, 59), 0},
        {DateTime(2000, 1, 1), DateTime(2026, 12, 22), 9852},
        {DateTime(2024, 2, 28), DateTime(2024, 3, 1), 2},  // leap year
        {DateTime(2026, 12, 23), DateTime(2026, 12, 22), -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.to.DaysSince(c.from), c.days) << c.from.ToString() << " -> " << c.to.ToString();
    DateTime t(2026, 12, 22, 9, 30, 5, 250);
    EXPECT_EQ(t.Year(), 2026);
    EXPECT_EQ(t.Month(), 12);
    EXPECT_EQ(t.Day(), 22);
    EXPECT_EQ(t.Hour(), 9);
    EXPECT_EQ(t.Minute(), 30);
    EXPECT_EQ(t.Second(), 5);
    EXPECT_EQ(t.Millisecond(), 250);
    // Date() drops the time of day, so 09:30:05.250 becomes midnight before the day is added and
    // the printed time is all zeros.
    EXPECT_EQ(t.Date().AddDays(1).ToString(), "2026-12-23 00:00:00");
    EXPECT_FALSE(DateTime::IsValidDate(2025, 2, 29));
    EXPECT_TRUE(DateTime::IsValidDate(2024, 2, 29));
}

TEST(ClockTest, InjectedSourceGivesLocalTimeWithItsOffset) {
    // The second argument is the local offset from UTC in minutes: 23:59:50 local less 60 minutes
    // is 22:59:50 UTC.
    Clock::SetFixedLocal(DateTime(2026, 12, 22, 23, 59, 50), 60);
    EXPECT_EQ(Clock::Now().ToString(), "2026-12-22 23:59:50");
    EXPECT_EQ(Clock::UtcNow().ToString(), "2026-12-22 22:59:50");
    // The amount is in milliseconds. Twenty seconds after 23:59:50 is 00:00:10, so the date has to
    // roll over as well.
    Clock::AddOffset(20'000);
    EXPECT_EQ(Clock::Now().ToString(), "2026-12-23 00:00:10");
    // The clock source is shared by the whole process. Without this reset, tests that run later
    // would still see the fixed time.
    Clock::ResetSource();
    EXPECT_GT(Clock::Now().Year(), 2020);
}

TEST(ResourcesTest, PathsNeverLeaveTheRoot) {
    // The process id keeps test processes that run at the same time from sharing, and deleting,
    // one another's directory.
    auto dir = std::filesystem::temp_directory_path() / ("stencil_resources_test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Game");
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before anything loads it.
    std::ofstream(dir / "Game" / "a.txt") << "hello";
    Resources::SetRoot(dir);
    // The loader receives the root and the relative path separately and joins them itself. A null
    // pointer is its way of saying that the file could not be opened.
    Resources::RegisterLoader<std::string>([](const std::filesystem::path& root, const std::string& path) {
        std::ifstream in(root / path);
        if (!in) return std::shared_ptr<std::string>();
        return std::make_shared<std::string>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    });
    auto a = Resources::Load<std::string>("Game/a.txt");
    ASSERT_TRUE(a);
    EXPECT_EQ(*a, "hello");
    // Comparing shared pointers compares addresses, so equal text is not enough: the second load
    // must return the very same object.
    EXPECT_EQ(Resources::Load<std::string>("Game/a.txt"), a);  // cached
    // The third path starts inside a real folder and then climbs two levels, so looking only at
    // the beginning of a path would not catch it.
    for (const char* bad : {"../etc/passwd", "/etc/passwd", "Game/../../x", ""})
        EXPECT_FALSE(Resources::Load<std::string>(bad)) << bad;
    // Names come back relative to the listed folder, without the "Game/" prefix.
    EXPECT_EQ(Resources::List("Game"), (std::vector<std::string>{"a.txt"}));
    std::filesystem::remove_all(dir);
}

TEST(ApplicationTest, OnlyWebAndStoreAddressesAreOpened) {
    std::vector<std::string> handed;
    // The opener records addresses instead of launching anything. It always reports success, so a
    // false result from OpenURL can only come from the check of the address itself.
    Application::SetUrlOpener([&](const std::string& u) {
        handed.push_back(u);
        return true;
    });
    struct Case {
        const char* url;
        bool opened;
    };
    // The refused rows cover other schemes, a line break inside an otherwise good address, and a
    // scheme with nothing after it.
    const Case cases[] = {{"https://example.org/privacy", true},
                          {"http://example.org", true},
                          {"market://details?id=com.x", true},
                          {"file:///etc/passwd", false},
                          {"javascript:alert(1)", false},
                          {"https://a\nb", false},
                          {"https://", false},
                          {"", false}};
    for (const auto& c : cases) EXPECT_EQ(Application::OpenURL(c.url), c.opened) << c.url;
    // Three rows are expected to open, so a larger number would mean that a refused address still
    // reached the opener.
    EXPECT_EQ(handed.size(), 3u);
    // The opener holds a reference to the local vector, so it must be removed before that vector
    // goes out of scope.
    Application::SetUrlOpener(nullptr);
}

TEST(OptionsTest, ParsesTheDocumentedOptionsAndRejectsBadValues) {
    std::string err;
    bool help;
    // Options of the program's own, as the game adds its --levels and --autoplay.
    app::AddOption({"--levels", "N", "stop after N levels", [](const std::string& v) { return v == "3"; }});
    // An empty value name marks a switch without an argument. In the list below, the word after
    // --autoplay is therefore read as an option of its own.
    app::AddOption({"--autoplay", "", "a bot plays", {}});
    EXPECT_FALSE(app::AddOption({"--size", "WxH", "taken by the engine", {}}));
    EXPECT_FALSE(app::AddOption({"--levels", "N", "taken already", {}}));
    // Two leading spaces, the option and its value name take 12 characters, and 12 more spaces put
    // the description at column 24.
    EXPECT_NE(app::Usage().find("  --levels N" + std::string(12, ' ') + "stop after N levels\n"), std::string::npos);
    const char* ok[] = {"stencil",  "--headless", "--size",     "1080x2340",   "--frames",
                        "600",      "--fixed-dt", "0.0166667",  "--seed",      "3",
                        "--levels", "3",          "--autoplay", "--game-flag", "v"};
    // The count must match the array: 15 entries, including the program name.
    auto o = app::ParseOptions(15, ok, err, help);
    ASSERT_TRUE(o) << err;
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->width, 1080);
    EXPECT_EQ(o->height, 2340);
    EXPECT_EQ(o->frames, 600);
    EXPECT_NEAR(o->fixedDt, 0.0166667, 1e-9);
    EXPECT_EQ(*o->seed, 3u);
    EXPECT_EQ(o->Value("--levels"), "3");
    EXPECT_TRUE(o->Given("--autoplay"));
    // An option nobody registered is not an error. It goes to extra in its original order,
    // together with the word that follows it.
    EXPECT_FALSE(o->Given("--game-flag"));
    EXPECT_EQ(o->extra, (std::vector<std::string>{"--game-flag", "v"}));
    // The last row is refused by the check registered with --levels above, which accepts only "3".
    const char* bad[][3] = {{"stencil", "--size", "1080"},
                            {"stencil", "--frames", "-1"},
                            {"stencil", "--fixed-dt", "x"},
                            {"stencil", "--log-level", "loud"},
                            {"stencil", "--levels", "4"}};
    for (auto& b : bad) EXPECT_FALSE(app::ParseOptions(3, b, err, help)) << b[1] << " " << b[2];
}

TEST(ScriptedInputTest, FeedsTimedTouchesInScreenCoordinatesFromTheBottom) {
    app::ScriptedInput s;
    std::string err;
    ASSERT_TRUE(
        s.LoadText("# a tap and a drag\n0.5 tap 100 200\nf3 press 10 20\nf4 release\n1.0 drag 0 0 100 0 0.5\n", err))
        << err;
    Input::Reset();
    // The script measures y from the top and Input from the bottom, so a press at y 20 is expected
    // at 1000 - 20 = 980.
    const int H = 1000;
    struct Expect {
        long frame;
        double time;
        bool down, held, up;
        float x, y;
    };
    // A tap goes down in one fed frame and up in the next, as frames 30 and 31 show. At 1.25
    // seconds the drag is half done, so x is 50 and the button is held with no new press.
    const Expect steps[] = {
        {0, 0.0, false, false, false, 0, 0},       {3, 0.05, true, true, false, 10, 980},
        {4, 0.066, false, false, true, 10, 980},   {30, 0.5, true, true, false, 100, 800},
        {31, 0.516, false, false, true, 100, 800}, {60, 1.0, true, true, false, 0, 1000},
        {75, 1.25, false, true, false, 50, 1000},  {90, 1.5, false, false, true, 100, 1000},
    };
    for (const auto& e : steps) {
        // The input frame has to begin before the script feeds it, so that the down and up flags
        // seen by the checks belong to this step alone.
        Input::BeginFrame();
        s.Feed(e.frame, e.time, H);
        EXPECT_EQ(Input::GetMouseButtonDown(), e.down) << "frame " << e.frame;
        EXPECT_EQ(Input::GetMouseButton(), e.held) << "frame " << e.frame;
        EXPECT_EQ(Input::GetMouseButtonUp(), e.up) << "frame " << e.frame;
        // The position is compared only while a touch is active, because the zeros in the first
        // row are just placeholders.
        if (e.down || e.held || e.up) {
            EXPECT_NEAR(Input::MousePosition().x, e.x, 0.5f) << "frame " << e.frame;
            EXPECT_NEAR(Input::MousePosition().y, e.y, 0.5f) << "frame " << e.frame;
        }
    }
    EXPECT_TRUE(s.Finished());
    EXPECT_FALSE(s.LoadText("1.0 jump 1 2\n", err));
    EXPECT_NE(err.find("line 1"), std::string::npos);
}

TEST(AppTest, HeadlessRunOfAnEmptySceneEndsAfterTheRequestedFrames) {
    Runtime::RegisterScene("EmptyForAppTest", [](Runtime&) {});
    app::Options o;
    o.headless = true;
    o.frames = 120;
    o.fixedDt = 1.0 / 60.0;
    app::App a(o);
    std::string err;
    ASSERT_TRUE(a.Init(err)) << err;
    // Starting at -1 keeps a run without frames distinct from one that ended on frame 0.
    long last = -1;
    a.OnFrameEnd.Add([&](long f) { last = f; });
    EXPECT_EQ(a.Run("EmptyForAppTest"), 0);
    // Frames are numbered from 0, so the last of 120 is 119. At 1/60 of a second each they add up
    // to the 2 seconds checked below.
    EXPECT_EQ(last, 119);
    EXPECT_EQ(a.FrameTimes().size(), 120u);
    EXPECT_NEAR(Time::GetTime(), 2.0f, 1e-4);
}

// --profile reports a frame's work in processor time (a frame that sleeps is not long), over
// the frames from --profile-from to the one that logs --profile-until's text.
TEST(AppTest, ProfileCoversTheChosenFramesInProcessorTime) {
    Runtime::RegisterScene("EmptyForProfileTest", [](Runtime&) {});
    app::Options o;
    o.headless = true;
    o.frames = 40;
    o.profile = true;
    // Both ends of the window count: frames 3 to 9 are the 7 frames the report must name.
    o.profileFrom = 3;
    // The text is matched anywhere in a logged message, so "the stage over here" on frame 9 closes
    // the window. The second match, on frame 20, must not extend it.
    o.profileUntil = "stage over";
    app::App a(o);
    std::string err;
    ASSERT_TRUE(a.Init(err)) << err;
    a.OnFrameEnd.Add([](long f) {
        // The sleep falls inside the window. Measured by wall clock this frame would take at least
        // 60 ms and break the limit of 30 on the reported maximum.
        if (f == 5) std::this_thread::sleep_for(std::chrono::milliseconds(60));
        if (f == 9) Log::Info("the stage over here");
        if (f == 20) Log::Info("stage over again");
    });
    testing::internal::CaptureStdout();
    EXPECT_EQ(a.Run("EmptyForProfileTest"), 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("profile: 7 frames"), std::string::npos) << out;
    auto max = out.find("max ");
    // The offset skips the four characters of "max ", and stod then stops at the first character
    // that is not part of the number.
    ASSERT_NE(max, std::string::npos) << out;
    EXPECT_LT(std::stod(out.substr(max + 4)), 30.0) << out;
}

#include "engine/app/Harness.h"

TEST(HarnessTest, TouchesArriveInTheNextFrameWithTheYAxisFlipped) {
    app::Harness h(400, 800);
    // The probe notes presses and releases from its own Update, so it sees input just as a game
    // component would, and the order of the entries shows the order of arrival.
    struct Probe : Behaviour {
        std::vector<std::string> seen;
        void Update() override {
            auto p = Input::MousePosition();
            if (Input::GetMouseButtonDown())
                seen.push_back("down " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
            if (Input::GetMouseButtonUp()) seen.push_back("up");
        }
    };
    auto* probe = GameObject::Create("probe")->AddComponent<Probe>();
    h.Step();
    // Tap counts y from the top of the 800-pixel screen, so 50 arrives as 800 - 50 = 750.
    h.Tap(100, 50);
    EXPECT_EQ(probe->seen, (std::vector<std::string>{"down 100,750", "up"}));
    bool reached = h.StepUntil([] { return Time::GetTime() >= 1.0f; }, 2.0);
    EXPECT_TRUE(reached);
}
