#pragma once
// The baked form of an extra colour, "Game/ExtraColor/<Name>.json": its "Type" (a
// resource name) and the resource paths of its four patterns, spray-can images and
// thumbnails. Read through the engine's checked JSON records, so a damaged or mistyped
// file is refused with the file and the field named, never thrown.
#include <array>
#include <string>
#include <string_view>

#include "game/persistence/ExtraColorTypes.h"

namespace Game::Rewards {

struct ExtraColorFile {
    static constexpr size_t PATTERNS_COUNT = 4;
    static constexpr std::array<const char*, 3> KINDS = {"Patterns", "SprayPatterns", "MiniPatterns"};

    ExtraColorType Type = ExtraColorType::Null;
    // Resource paths by kind (in the order of KINDS), then pattern index.
    std::array<std::array<std::string, PATTERNS_COUNT>, 3> Images;

    // False with `error` set when the text is not an extra colour.
    static bool Parse(std::string_view fileName, std::string_view text, ExtraColorFile& out, std::string& error);
    // "Black" ... "White" to its type; false for anything else (Null has no resource).
    static bool ParseResourceName(std::string_view name, ExtraColorType& out);
    static const char* ResourceName(ExtraColorType type);
};

}  // namespace Game::Rewards
