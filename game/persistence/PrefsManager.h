#pragma once
// The game's one gateway to durable progress and settings. Each nested class owns a
// group of keys in the protected preferences; nothing is cached, every call reads or
// writes the store at once. An absent key reads as the default given here.
#include <array>
#include <string>
#include <string_view>

#include "engine/core/Clock.h"
#include "game/persistence/ExtraColorTypes.h"

class PrefsManager {
public:
    class FirstBoot {
    public:
        static constexpr std::string_view FIRST_BOOT = "first_boot";
        static constexpr std::string_view LEVEL_ORDER_SETTLED = "level_order_settled";
        static constexpr std::string_view LEVEL_ORDER = "level_order";
        static constexpr std::string_view DAY = "first_boot_day";
        static constexpr std::string_view MONTH = "first_boot_month";
        static constexpr std::string_view YEAR = "first_boot_year";

        static bool Get_FirstBoot();
        static void Set_FirstBoot();  // writes false
        static bool Get_LevelOrderSettled();
        static void Set_LevelOrderSettled();  // writes true
        static int Get_LevelOrder();
        static void Set_LevelOrder(int value);
        static engine::DateTime Get_FirstBootDate();
        static void Set_FirstBootDate(int day, int month, int year);
    };

    class Stats {
    public:
        // Base of the three date keys (base + "_day", "_month", "_year").
        static constexpr std::string_view LAST_COLLECTED_DAILY_REWARD_DATE = "last_collected_daily_reward;";
        static constexpr std::string_view WATCHED_REWARDED_VIDEO_COUNT = "watched_rewareded_video_count";
        static constexpr std::string_view DAY_RETENTION = "day_retention";
        static constexpr std::string_view LEVEL_ACHIEVED = "level_achievied";
        static constexpr std::string_view FREE_GIFT_COUNT = "free_gift_count";

        static engine::DateTime Get_LastCollectedDailyRewardDate();
        static void Set_LastCollectedDailyRewardDate(int day, int month, int year);
        static int Get_WatchedRewardedVideoCount();
        static void Increment_WatchedRewardedVideoCount();
        static bool Get_FiredRewardedEvent(int rewardedCount);
        static void Set_FiredRewardedEvent(int rewardedCount);  // writes true
        static bool Get_FiredRetentionEvent(int retentionDay);
        static void Set_FiredRetentionEvent(int retentionDay);  // writes true
        static bool Get_FiredLevelAchievedEvent(int levelNumber);
        static void Set_FiredLevelAchievedEvent(int levelNumber);  // writes true
        static int Get_FreeGiftCount();
        static void Set_FreeGiftCount(int value);
    };

    class Level {
    public:
        static constexpr std::string_view MAX_REACHED_LEVEL_INDEX = "max_reached_level_index";
        static constexpr std::string_view LAST_FINISHED_LEVEL_INDEX = "last_finished_level_index";
        static constexpr std::string_view FINISHED_FIRST_LEVEL = "finished_first_level";

        static int Get_MaxReachedLevelIndex();
        static void Set_MaxReachedLevelIndex(int value);
        static int Get_LastFinishedLevelIndex();
        static void Set_LastFinishedLevelIndex(int value);
        static bool Get_FinishedFirstLevel();
        static void Set_FinishedFirstLevel(bool value);
    };

    class LevelProgressBar {
    public:
        static constexpr std::string_view FILL = "level_progress_bar_fill";

        static float Get_Fill();  // percent, 0-100
        static void Set_Fill(float value);
    };

    class ExtraColor {
    public:
        // Persisted colour names indexed by ExtraColorType value; Null has none.
        static constexpr std::array<std::string_view, 12> EXTRA_COLORS = {
            "black", "gray", "brown", "beige", "violet", "green", "blue", "yellow", "pink", "orange", "red", "white"};
        static constexpr std::string_view EXTRA_COLOR_PATTERN_UNLOCKED_COUNT = "extra_color_pattern_unlocked_count";
        static constexpr std::string_view NEW_EXTRA_COLOR_FINGER_SHOWED_COUNT = "new_extra_color_finger_showed_count";

        // "{colour}_{pattern}_status"; empty for a colour outside the twelve.
        static std::string PatternStatusKey(ExtraColorType type, int patternIndex);

        static ExtraColorPatternStatus Get_ExtraColorPatternStatus(ExtraColorType type, int patternIndex);
        // Writes 1 for Unlocked (then counts one more unlock, also when it already was
        // unlocked) and 0 for anything else.
        static void Set_ExtraColorPatternStatus(ExtraColorType type, int patternIndex, ExtraColorPatternStatus status);
        // AllPatternsUnlocked when patterns 0, 1 and 2 are unlocked; pattern 3 is not asked.
        static ExtraColorStatus Get_ExtraColorStatus(ExtraColorType type);
        static bool AllAvailablePatternsUnlocked();
        static void UnlockAll();
        static int Get_ExtraColorPatternsUnlockedCount();
        static void Set_ExtraColorPatternsUnlockedCount(int value);
        static int Get_NewExtraColorFingerShowedCount();
        static void Increment_NewExtraColorFingerShowedCount();
    };

    class Audio {
    public:
        static constexpr std::string_view AUDIO_MUSIC_MUTE = "audio_music_mute";
        static constexpr std::string_view SOUND_MUSIC_MUTE = "sound_music_mute";

        static int Get_MusicMute();  // muted when > 0
        static void Set_MusicMute(int value);
        static int Get_SoundMute();
        static void Set_SoundMute(int value);
    };

    class Vibrations {
    public:
        static constexpr std::string_view VIBRATIONS_ENABLED = "vibrations_enabled";

        static bool Get_VibrationsEnabled();
        static void Set_VibrationsEnabled(bool value);
    };

    class GDPR {
    public:
        static constexpr std::string_view SHOWN = "gdpr_shown";
        static constexpr std::string_view ANALYTICS_ACCEPT = "gdpr_analytics_accept";

        static bool Get_Shown();
        static void Set_Shown(bool value);
        static bool Get_AnalyticsAccept();
        static void Set_AnalyticsAccept(bool value);
    };

    class AppRate {
    public:
        static constexpr std::string_view FIRST_SHOW = "apprate_first_show";

        static bool Get_FirstShow();
        static void Set_FirstShow(bool value);
    };
};
