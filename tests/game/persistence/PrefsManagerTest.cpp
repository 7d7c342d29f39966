// PrefsManager over a fresh protected store: the defaults of a first install, the
// composite keys, dates as three keys and the pattern-status counting rules.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <functional>

#include "engine/core/Log.h"
#include "engine/io/ProtectedPrefs.h"
#include "game/persistence/PrefsManager.h"

using engine::DateTime;
using engine::LogCapture;
using engine::LogLevel;
using engine::io::ProtectedPrefs;
using PM = PrefsManager;

// Runs PrefsManager against a store in a temporary folder of its own for each test. Most checks
// write through one side and read through the other: PrefsManager's getters and setters on one
// hand, the raw keys of ProtectedPrefs on the other. Both are reached through static calls, so the
// store SetUp opens is shared by everything in the test and has to be open before the first read
// or write. TearDown closes it and deletes the folder, so nothing carries over. Warnings are part
// of the expected behaviour and are read through LogCapture.
class PrefsManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Several tests provoke warnings on purpose, so log output to stderr is off until TearDown
        // turns it on again.
        engine::Log::SetStderrEnabled(false);
        std::string pattern = (std::filesystem::temp_directory_path() / "prefsmanager-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs a writable string, and the
        // folder name is only final after the call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        ProtectedPrefs::Open(folder);
    }
    void TearDown() override {
        // The store is closed first, so its database file is no longer in use when the folder is
        // deleted.
        ProtectedPrefs::Close();
        std::filesystem::remove_all(folder);
        engine::Log::SetStderrEnabled(true);
    }
    static void SetPattern(ExtraColorType c, int i, bool unlocked) {
        PM::ExtraColor::Set_ExtraColorPatternStatus(
            c, i, unlocked ? ExtraColorPatternStatus::Unlocked : ExtraColorPatternStatus::Locked);
    }
    std::filesystem::path folder;
};

TEST_F(PrefsManagerTest, FreshInstallReadsTheDefaults) {
    struct Case {
        const char* name;
        // Returning double lets flags, counts, the fill level and status values share one table:
        // false and true read as 0 and 1, and small whole numbers compare exactly.
        std::function<double()> read;
        double expected;
    };
    // Five rows start at 1 and not at 0: first boot, the highest reached level, vibrations,
    // analytics consent and the first rating prompt. A getter that fell back to zero would get
    // these wrong.
    const Case cases[] = {
        {"first boot", [] { return PM::FirstBoot::Get_FirstBoot(); }, 1},
        {"level order settled", [] { return PM::FirstBoot::Get_LevelOrderSettled(); }, 0},
        {"level order", [] { return PM::FirstBoot::Get_LevelOrder(); }, 0},
        {"watched videos", [] { return PM::Stats::Get_WatchedRewardedVideoCount(); }, 0},
        {"rewarded milestone 3", [] { return PM::Stats::Get_FiredRewardedEvent(3); }, 0},
        {"retention milestone 7", [] { return PM::Stats::Get_FiredRetentionEvent(7); }, 0},
        {"level milestone 60", [] { return PM::Stats::Get_FiredLevelAchievedEvent(60); }, 0},
        {"free gift count", [] { return PM::Stats::Get_FreeGiftCount(); }, 0},
        {"max reached level", [] { return PM::Level::Get_MaxReachedLevelIndex(); }, 1},
        {"last finished level", [] { return PM::Level::Get_LastFinishedLevelIndex(); }, 0},
        {"finished first level", [] { return PM::Level::Get_FinishedFirstLevel(); }, 0},
        {"gift bar fill", [] { return PM::LevelProgressBar::Get_Fill(); }, 0},
        {"pattern status", [] { return int(PM::ExtraColor::Get_ExtraColorPatternStatus(ExtraColorType::Pink, 3)); }, 0},
        {"colour status", [] { return int(PM::ExtraColor::Get_ExtraColorStatus(ExtraColorType::Black)); }, 0},
        {"all patterns unlocked", [] { return PM::ExtraColor::AllAvailablePatternsUnlocked(); }, 0},
        {"unlock count", [] { return PM::ExtraColor::Get_ExtraColorPatternsUnlockedCount(); }, 0},
        {"hint finger count", [] { return PM::ExtraColor::Get_NewExtraColorFingerShowedCount(); }, 0},
        {"music mute", [] { return PM::Audio::Get_MusicMute(); }, 0},
        {"sound mute", [] { return PM::Audio::Get_SoundMute(); }, 0},
        {"vibrations", [] { return PM::Vibrations::Get_VibrationsEnabled(); }, 1},
        {"consent shown", [] { return PM::GDPR::Get_Shown(); }, 0},
        {"analytics accepted", [] { return PM::GDPR::Get_AnalyticsAccept(); }, 1},
        {"first rating prompt", [] { return PM::AppRate::Get_FirstShow(); }, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(c.read(), c.expected) << c.name;
    EXPECT_EQ(PM::FirstBoot::Get_FirstBootDate(), DateTime(2000, 1, 1));
    EXPECT_EQ(PM::Stats::Get_LastCollectedDailyRewardDate(), DateTime(2000, 1, 1));
}

// The keys are the stored contract: a wrong character loses every player's progress.
TEST_F(PrefsManagerTest, OperationsWriteTheirExactKeys) {
    struct Case {
        const char* key;
        std::function<void()> write;
        int expected;  // bools read as 0/1
        bool isBool;
    };
    // The keys are compared letter by letter, including spellings such as rewareded and achievied,
    // and the sound setting stored under sound_music_mute. Tidying one up would leave values
    // already saved under the old key unread.
    const Case cases[] = {
        {"first_boot", [] { PM::FirstBoot::Set_FirstBoot(); }, 0, true},
        {"level_order_settled", [] { PM::FirstBoot::Set_LevelOrderSettled(); }, 1, true},
        {"level_order", [] { PM::FirstBoot::Set_LevelOrder(1); }, 1, false},
        {"watched_rewareded_video_count", [] { PM::Stats::Increment_WatchedRewardedVideoCount(); }, 1, false},
        {"watched_rewareded_video_count_3", [] { PM::Stats::Set_FiredRewardedEvent(3); }, 1, true},
        {"day_retention_7", [] { PM::Stats::Set_FiredRetentionEvent(7); }, 1, true},
        {"level_achievied_20", [] { PM::Stats::Set_FiredLevelAchievedEvent(20); }, 1, true},
        {"free_gift_count", [] { PM::Stats::Set_FreeGiftCount(1); }, 1, false},
        {"max_reached_level_index", [] { PM::Level::Set_MaxReachedLevelIndex(12); }, 12, false},
        {"last_finished_level_index", [] { PM::Level::Set_LastFinishedLevelIndex(11); }, 11, false},
        {"finished_first_level", [] { PM::Level::Set_FinishedFirstLevel(true); }, 1, true},
        {"pink_3_status", [] { SetPattern(ExtraColorType::Pink, 3, true); }, 1, false},
        {"black_0_status", [] { SetPattern(ExtraColorType::Black, 0, true); }, 1, false},
        {"white_2_status", [] { SetPattern(ExtraColorType::White, 2, true); }, 1, false},
        {"new_extra_color_finger_showed_count", [] { PM::ExtraColor::Increment_NewExtraColorFingerShowedCount(); }, 1,
         false},
        {"audio_music_mute", [] { PM::Audio::Set_MusicMute(1); }, 1, false},
        {"sound_music_mute", [] { PM::Audio::Set_SoundMute(1); }, 1, false},
        {"vibrations_enabled", [] { PM::Vibrations::Set_VibrationsEnabled(false); }, 0, true},
        {"gdpr_shown", [] { PM::GDPR::Set_Shown(true); }, 1, true},
        {"gdpr_analytics_accept", [] { PM::GDPR::Set_AnalyticsAccept(false); }, 0, true},
        {"apprate_first_show", [] { PM::AppRate::Set_FirstShow(false); }, 0, true},
    };
    for (const Case& c : cases) {
        // All rows share one store, so this also catches an earlier row that wrote to a key
        // belonging to a later one.
        EXPECT_FALSE(ProtectedPrefs::HasKey(c.key)) << c.key;
        c.write();
        // The fallback is always a value the row does not expect: the opposite flag for a bool, -1
        // for a number. A key that was never written therefore cannot pass as a correct one.
        int stored = c.isBool ? int(ProtectedPrefs::GetBool(c.key, c.expected == 0))
                              : ProtectedPrefs::GetInt(c.key, -1);
        EXPECT_EQ(stored, c.expected) << c.key;
    }
    // The fill level is a float and does not fit the table's whole numbers. 42.5 has an exact
    // binary form, so comparing for equality is sound.
    PM::LevelProgressBar::Set_Fill(42.5f);
    EXPECT_EQ(ProtectedPrefs::GetFloat("level_progress_bar_fill", -1), 42.5f);
    EXPECT_EQ(PM::ExtraColor::PatternStatusKey(ExtraColorType::Pink, 3), "pink_3_status");
}

TEST_F(PrefsManagerTest, DatesAreThreeKeysReadWithDefaultsPerPart) {
    // The setter takes day, month, year, while DateTime takes year, month, day. A leap day is
    // used, so the date is valid only if all three parts arrive in their places.
    PM::FirstBoot::Set_FirstBootDate(29, 2, 2024);
    EXPECT_EQ(ProtectedPrefs::GetInt("first_boot_day", 0), 29);
    EXPECT_EQ(ProtectedPrefs::GetInt("first_boot_month", 0), 2);
    EXPECT_EQ(ProtectedPrefs::GetInt("first_boot_year", 0), 2024);
    EXPECT_EQ(PM::FirstBoot::Get_FirstBootDate(), DateTime(2024, 2, 29));

    PM::Stats::Set_LastCollectedDailyRewardDate(31, 12, 2025);
    // The semicolon belongs to the stored key and has to stay.
    EXPECT_EQ(ProtectedPrefs::GetInt("last_collected_daily_reward;_day", 0), 31);
    EXPECT_EQ(ProtectedPrefs::GetInt("last_collected_daily_reward;_month", 0), 12);
    EXPECT_EQ(ProtectedPrefs::GetInt("last_collected_daily_reward;_year", 0), 2025);
    EXPECT_EQ(PM::Stats::Get_LastCollectedDailyRewardDate(), DateTime(2025, 12, 31));

    // A part that is missing reads as its own default.
    ProtectedPrefs::DeleteKey("first_boot_day");
    // The day falls back to 1, the day of the 1 January 2000 default, while the stored month and
    // year are kept.
    EXPECT_EQ(PM::FirstBoot::Get_FirstBootDate(), DateTime(2024, 2, 1));
    // A triple that is no calendar date does not turn into a garbage date.
    ProtectedPrefs::SetInt("first_boot_day", 30);
    LogCapture log;
    EXPECT_EQ(PM::FirstBoot::Get_FirstBootDate(), DateTime(2000, 1, 1));
    EXPECT_TRUE(log.Contains("not a calendar date", LogLevel::Warning));
}

TEST_F(PrefsManagerTest, EveryUnlockWriteCountsAndColourStatusLooksAtPatternsZeroToTwo) {
    SetPattern(ExtraColorType::Pink, 3, true);
    EXPECT_EQ(PM::ExtraColor::Get_ExtraColorPatternStatus(ExtraColorType::Pink, 3), ExtraColorPatternStatus::Unlocked);
    EXPECT_EQ(PM::ExtraColor::Get_ExtraColorPatternsUnlockedCount(), 1);
    SetPattern(ExtraColorType::Pink, 3, true);  // already unlocked: counts again
    EXPECT_EQ(PM::ExtraColor::Get_ExtraColorPatternsUnlockedCount(), 2);
    SetPattern(ExtraColorType::Pink, 3, false);
    // Locking writes a 0 and does not remove the key: a missing key would read as -1 here.
    EXPECT_EQ(ProtectedPrefs::GetInt("pink_3_status", -1), 0);
    // The count goes up with unlock writes and does not come down on a lock, so it is not the
    // number of patterns unlocked at the moment.
    EXPECT_EQ(PM::ExtraColor::Get_ExtraColorPatternsUnlockedCount(), 2);

    struct Case {
        std::array<bool, 4> unlocked;
        ExtraColorStatus expected;
    };
    // Pattern 3 has no influence: the first row is complete without it, and the second has three
    // patterns unlocked but is incomplete because pattern 2 is missing.
    const Case cases[] = {
        {{true, true, true, false}, ExtraColorStatus::AllPatternsUnlocked},
        {{true, true, false, true}, ExtraColorStatus::NotAllPatternsUnlocked},
        {{true, true, false, false}, ExtraColorStatus::NotAllPatternsUnlocked},
        {{false, true, true, true}, ExtraColorStatus::NotAllPatternsUnlocked},
        {{true, true, true, true}, ExtraColorStatus::AllPatternsUnlocked},
    };
    for (const Case& c : cases) {
        // Writes all four patterns for each row, so nothing left by the row before affects the
        // result.
        for (int i = 0; i < 4; ++i) SetPattern(ExtraColorType::Green, i, c.unlocked[i]);
        EXPECT_EQ(PM::ExtraColor::Get_ExtraColorStatus(ExtraColorType::Green), c.expected);
    }
    // Only exactly 1 reads as unlocked.
    for (int stored : {2, -1, 100}) {
        ProtectedPrefs::SetInt("green_0_status", stored);
        EXPECT_EQ(PM::ExtraColor::Get_ExtraColorPatternStatus(ExtraColorType::Green, 0),
                  ExtraColorPatternStatus::Locked)
            << stored;
    }
}

TEST_F(PrefsManagerTest, UnlockAllUnlocksEveryColourAndCounts48) {
    // Red 0 is unlocked beforehand to show that UnlockAll counts it again: the count goes from 1
    // to 49, where skipping unlocked patterns would give 48.
    SetPattern(ExtraColorType::Red, 0, true);
    int before = PM::ExtraColor::Get_ExtraColorPatternsUnlockedCount();
    EXPECT_FALSE(PM::ExtraColor::AllAvailablePatternsUnlocked());
    PM::ExtraColor::UnlockAll();
    EXPECT_EQ(PM::ExtraColor::Get_ExtraColorPatternsUnlockedCount(), before + 48);
    EXPECT_TRUE(PM::ExtraColor::AllAvailablePatternsUnlocked());
    for (ExtraColorType c : EXTRA_COLOR_TYPES)
        EXPECT_EQ(PM::ExtraColor::Get_ExtraColorStatus(c), ExtraColorStatus::AllPatternsUnlocked);
    // One colour short of all is enough to answer false.
    SetPattern(ExtraColorType::White, 1, false);
    EXPECT_FALSE(PM::ExtraColor::AllAvailablePatternsUnlocked());
}

TEST_F(PrefsManagerTest, NoColourIsRefusedWithoutTouchingTheStore) {
    LogCapture log;
    SetPattern(ExtraColorType::Null, 0, true);
    // A negative number cast to the enum is refused just like Null.
    SetPattern(static_cast<ExtraColorType>(-3), 0, true);
    EXPECT_EQ(PM::ExtraColor::Get_ExtraColorPatternsUnlockedCount(), 0);
    EXPECT_EQ(PM::ExtraColor::Get_ExtraColorPatternStatus(ExtraColorType::Null, 0), ExtraColorPatternStatus::Locked);
    // One warning for each refused call: two writes and one status read. Reading the unlock count
    // adds none.
    EXPECT_EQ(log.Count(LogLevel::Warning), 3);
}

TEST_F(PrefsManagerTest, ProgressSurvivesARestartAndATamperedValueReadsAsItsDefault) {
    PM::Level::Set_MaxReachedLevelIndex(40);
    // False is the opposite of this setting's default, so reading it back after the restart proves
    // that the stored value was used.
    PM::GDPR::Set_AnalyticsAccept(false);
    std::filesystem::path db = ProtectedPrefs::FilePath();
    // The store is closed before the file is opened directly, so the change is made while no store
    // has it open. The path is fetched beforehand, while the store is still open.
    ProtectedPrefs::Close();
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
    // Changes the number behind the store's back, without going through its own write. Afterwards
    // neither 40 nor 172 may come back, only the default 1.
    ASSERT_EQ(sqlite3_exec(h, "UPDATE prefs SET value = 172 WHERE key = 'max_reached_level_index'", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    sqlite3_close(h);
    ProtectedPrefs::Open(folder);
    // Capturing starts after the store has been reopened, so the count below covers the reads
    // only.
    LogCapture log;
    EXPECT_EQ(PM::Level::Get_MaxReachedLevelIndex(), 1);
    EXPECT_EQ(PM::Level::Get_MaxReachedLevelIndex(), 1);
    EXPECT_FALSE(PM::GDPR::Get_AnalyticsAccept());
    // Two reads of the changed key give a single warning, and the untouched consent key gives
    // none.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("max_reached_level_index", LogLevel::Warning));
}
