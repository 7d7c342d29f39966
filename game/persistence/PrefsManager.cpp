/*
 * Maps typed getters and setters onto string keys in ProtectedPrefs and supplies the value an
 * absent key reads as. Dates are split over three integer keys by WriteDate and joined again by
 * ReadDate, which checks them; milestone flags get their key from a base plus a number.
 * Extra-colour patterns have one key per colour and pattern, and their setter also moves a running
 * unlock count. The colour-wide checks read the pattern keys, not that count.
 */
#include "game/persistence/PrefsManager.h"

#include "engine/core/Log.h"
#include "engine/io/ProtectedPrefs.h"

using engine::io::ProtectedPrefs;

namespace {

// Used for missing date parts, and as a whole when the stored parts form no date, so a caller that
// reads 1 January 2000 cannot tell it from a date that was never stored.
constexpr int DEFAULT_DAY = 1, DEFAULT_MONTH = 1, DEFAULT_YEAR = 2000;

std::string Concat(std::string_view a, std::string_view b) {
    std::string s(a);
    s += b;
    return s;
}

// "<base>_<number>", the key of a milestone flag.
std::string MilestoneKey(std::string_view base, int number) { return Concat(base, "_" + std::to_string(number)); }

// Each part falls back on its own: with only day 15 stored, the result is 15 January 2000. The
// parts are then checked together, because 31 and 2 are fine alone but 31 February is no date.
engine::DateTime ReadDate(std::string_view dayKey, std::string_view monthKey, std::string_view yearKey) {
    int day = ProtectedPrefs::GetInt(dayKey, DEFAULT_DAY);
    int month = ProtectedPrefs::GetInt(monthKey, DEFAULT_MONTH);
    int year = ProtectedPrefs::GetInt(yearKey, DEFAULT_YEAR);
    if (!engine::DateTime::IsValidDate(year, month, day)) {
        // Writers only store valid dates; a broken triple must not become a garbage date.
        engine::Log::Warning("PrefsManager: stored date " + std::to_string(year) + "-" + std::to_string(month) + "-" +
                             std::to_string(day) + " under \"" + std::string(dayKey) +
                             "\" is not a calendar date; reading 1 January 2000");
        return engine::DateTime(DEFAULT_YEAR, DEFAULT_MONTH, DEFAULT_DAY);
    }
    return engine::DateTime(year, month, day);
}

// Three separate writes with no calendar check here; ReadDate judges the triple when it is read.
// The order is day, month, year, the reverse of DateTime's constructor.
void WriteDate(std::string_view dayKey, std::string_view monthKey, std::string_view yearKey, int day, int month,
               int year) {
    ProtectedPrefs::SetInt(dayKey, day);
    ProtectedPrefs::SetInt(monthKey, month);
    ProtectedPrefs::SetInt(yearKey, year);
}

// The base is used exactly as spelled, so this key is last_collected_daily_reward;_day with the
// semicolon inside; changing the spelling would leave dates already stored unread. The three
// strings are built during static initialisation, so the daily reward accessors must not run from
// another file's static initialiser.
const std::string DAILY_DAY = Concat(PrefsManager::Stats::LAST_COLLECTED_DAILY_REWARD_DATE, "_day");
const std::string DAILY_MONTH = Concat(PrefsManager::Stats::LAST_COLLECTED_DAILY_REWARD_DATE, "_month");
const std::string DAILY_YEAR = Concat(PrefsManager::Stats::LAST_COLLECTED_DAILY_REWARD_DATE, "_year");

}  // namespace

// ---- FirstBoot --------------------------------------------------------------------------

bool PrefsManager::FirstBoot::Get_FirstBoot() { return ProtectedPrefs::GetBool(FIRST_BOOT, true); }
// One-way: this class writes only false, so the flag stays false for as long as the key is stored.
void PrefsManager::FirstBoot::Set_FirstBoot() { ProtectedPrefs::SetBool(FIRST_BOOT, false); }
bool PrefsManager::FirstBoot::Get_LevelOrderSettled() { return ProtectedPrefs::GetBool(LEVEL_ORDER_SETTLED, false); }
void PrefsManager::FirstBoot::Set_LevelOrderSettled() { ProtectedPrefs::SetBool(LEVEL_ORDER_SETTLED, true); }
// A stored 0 and an absent key read alike; whether the order was settled is kept in the separate
// flag above.
int PrefsManager::FirstBoot::Get_LevelOrder() { return ProtectedPrefs::GetInt(LEVEL_ORDER, 0); }
void PrefsManager::FirstBoot::Set_LevelOrder(int value) { ProtectedPrefs::SetInt(LEVEL_ORDER, value); }
engine::DateTime PrefsManager::FirstBoot::Get_FirstBootDate() { return ReadDate(DAY, MONTH, YEAR); }
void PrefsManager::FirstBoot::Set_FirstBootDate(int day, int month, int year) {
    WriteDate(DAY, MONTH, YEAR, day, month, year);
}

// ---- Stats ------------------------------------------------------------------------------

engine::DateTime PrefsManager::Stats::Get_LastCollectedDailyRewardDate() {
    return ReadDate(DAILY_DAY, DAILY_MONTH, DAILY_YEAR);
}
void PrefsManager::Stats::Set_LastCollectedDailyRewardDate(int day, int month, int year) {
    WriteDate(DAILY_DAY, DAILY_MONTH, DAILY_YEAR, day, month, year);
}
int PrefsManager::Stats::Get_WatchedRewardedVideoCount() {
    return ProtectedPrefs::GetInt(WATCHED_REWARDED_VIDEO_COUNT, 0);
}
void PrefsManager::Stats::Increment_WatchedRewardedVideoCount() {
    // Reads the store and writes back one more; with no key yet, the first call stores 1.
    ProtectedPrefs::SetInt(WATCHED_REWARDED_VIDEO_COUNT, Get_WatchedRewardedVideoCount() + 1);
}
bool PrefsManager::Stats::Get_FiredRewardedEvent(int rewardedCount) {
    // The flag shares its base with the counter but not its key: the count sits under the bare
    // base, the flag for 10 videos under the base followed by _10.
    return ProtectedPrefs::GetBool(MilestoneKey(WATCHED_REWARDED_VIDEO_COUNT, rewardedCount), false);
}
void PrefsManager::Stats::Set_FiredRewardedEvent(int rewardedCount) {
    ProtectedPrefs::SetBool(MilestoneKey(WATCHED_REWARDED_VIDEO_COUNT, rewardedCount), true);
}
bool PrefsManager::Stats::Get_FiredRetentionEvent(int retentionDay) {
    return ProtectedPrefs::GetBool(MilestoneKey(DAY_RETENTION, retentionDay), false);
}
void PrefsManager::Stats::Set_FiredRetentionEvent(int retentionDay) {
    ProtectedPrefs::SetBool(MilestoneKey(DAY_RETENTION, retentionDay), true);
}
// The number goes into the key unchanged, so getter and setter must be given the same numbering of
// levels.
bool PrefsManager::Stats::Get_FiredLevelAchievedEvent(int levelNumber) {
    return ProtectedPrefs::GetBool(MilestoneKey(LEVEL_ACHIEVED, levelNumber), false);
}
void PrefsManager::Stats::Set_FiredLevelAchievedEvent(int levelNumber) {
    ProtectedPrefs::SetBool(MilestoneKey(LEVEL_ACHIEVED, levelNumber), true);
}
int PrefsManager::Stats::Get_FreeGiftCount() { return ProtectedPrefs::GetInt(FREE_GIFT_COUNT, 0); }
void PrefsManager::Stats::Set_FreeGiftCount(int value) { ProtectedPrefs::SetInt(FREE_GIFT_COUNT, value); }

// ---- Level ------------------------------------------------------------------------------

int PrefsManager::Level::Get_MaxReachedLevelIndex() { return ProtectedPrefs::GetInt(MAX_REACHED_LEVEL_INDEX, 1); }
// Stores what it is given, lower values included; a caller that wants a running maximum must
// compare first.
void PrefsManager::Level::Set_MaxReachedLevelIndex(int value) {
    ProtectedPrefs::SetInt(MAX_REACHED_LEVEL_INDEX, value);
}
// With an empty store this reads 0 while Get_MaxReachedLevelIndex reads 1.
int PrefsManager::Level::Get_LastFinishedLevelIndex() { return ProtectedPrefs::GetInt(LAST_FINISHED_LEVEL_INDEX, 0); }
void PrefsManager::Level::Set_LastFinishedLevelIndex(int value) {
    ProtectedPrefs::SetInt(LAST_FINISHED_LEVEL_INDEX, value);
}
bool PrefsManager::Level::Get_FinishedFirstLevel() { return ProtectedPrefs::GetBool(FINISHED_FIRST_LEVEL, false); }
void PrefsManager::Level::Set_FinishedFirstLevel(bool value) { ProtectedPrefs::SetBool(FINISHED_FIRST_LEVEL, value); }

// ---- LevelProgressBar -------------------------------------------------------------------

float PrefsManager::LevelProgressBar::Get_Fill() { return ProtectedPrefs::GetFloat(FILL, 0.0f); }
void PrefsManager::LevelProgressBar::Set_Fill(float value) { ProtectedPrefs::SetFloat(FILL, value); }

// ---- ExtraColor -------------------------------------------------------------------------

std::string PrefsManager::ExtraColor::PatternStatusKey(ExtraColorType type, int patternIndex) {
    // Null has the value 12, one past the last name, so this test keeps the array lookup in
    // bounds. Violet with pattern 2 gives violet_2_status; the pattern index itself is not
    // checked.
    if (!IsRealExtraColor(type)) return {};
    return std::string(EXTRA_COLORS[static_cast<size_t>(type)]) + "_" + std::to_string(patternIndex) + "_status";
}

ExtraColorPatternStatus PrefsManager::ExtraColor::Get_ExtraColorPatternStatus(ExtraColorType type, int patternIndex) {
    std::string key = PatternStatusKey(type, patternIndex);
    if (key.empty()) {
        engine::Log::Warning("PrefsManager: no pattern status for colour value " +
                             std::to_string(static_cast<int>(type)) + "; reading Locked");
        return ExtraColorPatternStatus::Locked;
    }
    // Only a stored 1 counts as unlocked; 0, an absent key or another number reads Locked.
    return ProtectedPrefs::GetInt(key, 0) == 1 ? ExtraColorPatternStatus::Unlocked : ExtraColorPatternStatus::Locked;
}

void PrefsManager::ExtraColor::Set_ExtraColorPatternStatus(ExtraColorType type, int patternIndex,
                                                           ExtraColorPatternStatus status) {
    std::string key = PatternStatusKey(type, patternIndex);
    // Returns before the unlock count is touched, so a colour without a key cannot change it.
    if (key.empty()) {
        engine::Log::Warning("PrefsManager: no pattern status for colour value " +
                             std::to_string(static_cast<int>(type)) + "; nothing stored");
        return;
    }
    bool unlocked = status == ExtraColorPatternStatus::Unlocked;
    ProtectedPrefs::SetInt(key, unlocked ? 1 : 0);
    // Writing Locked leaves the count as it is, so unlocking, locking and unlocking one pattern
    // adds 2.
    if (unlocked) Set_ExtraColorPatternsUnlockedCount(Get_ExtraColorPatternsUnlockedCount() + 1);
}

// Stops at the first locked pattern. Null reads Locked at pattern 0, so it gives
// NotAllPatternsUnlocked after a single logged warning.
ExtraColorStatus PrefsManager::ExtraColor::Get_ExtraColorStatus(ExtraColorType type) {
    for (int i = 0; i < 3; ++i)
        if (Get_ExtraColorPatternStatus(type, i) == ExtraColorPatternStatus::Locked)
            return ExtraColorStatus::NotAllPatternsUnlocked;
    return ExtraColorStatus::AllPatternsUnlocked;
}

// True needs 12 x 3 = 36 unlocked patterns, since the answer for each colour comes from
// Get_ExtraColorStatus.
bool PrefsManager::ExtraColor::AllAvailablePatternsUnlocked() {
    int notAll = 0;
    for (ExtraColorType type : EXTRA_COLOR_TYPES)
        if (Get_ExtraColorStatus(type) == ExtraColorStatus::NotAllPatternsUnlocked) ++notAll;
    return notAll == 0;
}

// Covers pattern 3 as well, unlike the status checks. Each of the 12 x 4 = 48 writes goes through
// the setter, so the count rises by 48 even when the patterns were already unlocked.
void PrefsManager::ExtraColor::UnlockAll() {
    for (ExtraColorType type : EXTRA_COLOR_TYPES)
        for (int i = 0; i < 4; ++i) Set_ExtraColorPatternStatus(type, i, ExtraColorPatternStatus::Unlocked);
}

int PrefsManager::ExtraColor::Get_ExtraColorPatternsUnlockedCount() {
    return ProtectedPrefs::GetInt(EXTRA_COLOR_PATTERN_UNLOCKED_COUNT, 0);
}
// Overwrites the running count without looking at the pattern keys, which keep their own values.
void PrefsManager::ExtraColor::Set_ExtraColorPatternsUnlockedCount(int value) {
    ProtectedPrefs::SetInt(EXTRA_COLOR_PATTERN_UNLOCKED_COUNT, value);
}
int PrefsManager::ExtraColor::Get_NewExtraColorFingerShowedCount() {
    return ProtectedPrefs::GetInt(NEW_EXTRA_COLOR_FINGER_SHOWED_COUNT, 0);
}
void PrefsManager::ExtraColor::Increment_NewExtraColorFingerShowedCount() {
    ProtectedPrefs::SetInt(NEW_EXTRA_COLOR_FINGER_SHOWED_COUNT, Get_NewExtraColorFingerShowedCount() + 1);
}

// ---- Audio, Vibrations, GDPR, AppRate ---------------------------------------------------

int PrefsManager::Audio::Get_MusicMute() { return ProtectedPrefs::GetInt(AUDIO_MUSIC_MUTE, 0); }
void PrefsManager::Audio::Set_MusicMute(int value) { ProtectedPrefs::SetInt(AUDIO_MUSIC_MUTE, value); }
// Sound has its own key next to the music one, so either can be muted without the other.
int PrefsManager::Audio::Get_SoundMute() { return ProtectedPrefs::GetInt(SOUND_MUSIC_MUTE, 0); }
void PrefsManager::Audio::Set_SoundMute(int value) { ProtectedPrefs::SetInt(SOUND_MUSIC_MUTE, value); }

bool PrefsManager::Vibrations::Get_VibrationsEnabled() { return ProtectedPrefs::GetBool(VIBRATIONS_ENABLED, true); }
void PrefsManager::Vibrations::Set_VibrationsEnabled(bool value) { ProtectedPrefs::SetBool(VIBRATIONS_ENABLED, value); }

bool PrefsManager::GDPR::Get_Shown() { return ProtectedPrefs::GetBool(SHOWN, false); }
void PrefsManager::GDPR::Set_Shown(bool value) { ProtectedPrefs::SetBool(SHOWN, value); }
// Reads true until a value is stored, so it cannot tell a stored acceptance from no answer yet;
// whether the question was shown is a separate key.
bool PrefsManager::GDPR::Get_AnalyticsAccept() { return ProtectedPrefs::GetBool(ANALYTICS_ACCEPT, true); }
void PrefsManager::GDPR::Set_AnalyticsAccept(bool value) { ProtectedPrefs::SetBool(ANALYTICS_ACCEPT, value); }

// Starts out true and must be cleared by the caller, the opposite way round from the GDPR flag,
// which starts false.
bool PrefsManager::AppRate::Get_FirstShow() { return ProtectedPrefs::GetBool(FIRST_SHOW, true); }
void PrefsManager::AppRate::Set_FirstShow(bool value) { ProtectedPrefs::SetBool(FIRST_SHOW, value); }
