#pragma once
// The extra-colour enumerations shared by the persisted statuses and the rewards: the
// twelve real colours (Null = none) and the two statuses.
#include <array>
#include <cstdint>

enum class ExtraColorType : int32_t {
    Black = 0,
    Gray = 1,
    Brown = 2,
    Beige = 3,
    Violet = 4,
    Green = 5,
    Blue = 6,
    Yellow = 7,
    Pink = 8,
    Orange = 9,
    Red = 10,
    White = 11,
    Null = 12,
};

enum class ExtraColorStatus : int32_t { NotAllPatternsUnlocked = 0, AllPatternsUnlocked = 1 };

enum class ExtraColorPatternStatus : int32_t { Locked = 0, Unlocked = 1 };

// The twelve real colours in value order, Null excluded.
inline constexpr std::array<ExtraColorType, 12> EXTRA_COLOR_TYPES = {
    ExtraColorType::Black,  ExtraColorType::Gray,   ExtraColorType::Brown, ExtraColorType::Beige,
    ExtraColorType::Violet, ExtraColorType::Green,  ExtraColorType::Blue,  ExtraColorType::Yellow,
    ExtraColorType::Pink,   ExtraColorType::Orange, ExtraColorType::Red,   ExtraColorType::White,
};

inline constexpr bool IsRealExtraColor(ExtraColorType type) {
    return static_cast<int32_t>(type) >= 0 && static_cast<int32_t>(type) < 12;
}
