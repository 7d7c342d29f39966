/*
 * Checks the JSON text of one extra colour and converts it to typed data. Parse reads the fields
 * into a loose Record first, then demands a known colour name and complete lists of image paths,
 * stopping at the first fault with a message that names the file and field. The same name table
 * serves both directions, from name to type and back.
 */
#include "game/rewards/extracolor/ExtraColorFile.h"

#include <optional>
#include <vector>

#include "engine/io/JsonFile.h"

namespace Game::Rewards {

namespace {

// The position is the enum value, from "Black" at 0 to "White" at 11. Both lookups cast between
// the two, so a reordering here or in ExtraColorType would swap colours.
constexpr std::array<const char*, 12> RESOURCE_NAMES = {"Black", "Gray",   "Brown", "Beige",  "Violet", "Green",
                                                        "Blue",  "Yellow", "Pink",  "Orange", "Red",    "White"};

struct Record {
    std::string Type;
    // Optional, so that a list absent from the file can be told apart and refused by Parse.
    std::array<std::optional<std::vector<std::string>>, 3> Lists;
    // Ties each JSON field name to its member for the engine's reader; the list names come from
    // KINDS, so list k belongs to kind k.
    template <typename V>
    void Fields(V& v) {
        v("Type", Type);
        for (size_t k = 0; k < ExtraColorFile::KINDS.size(); ++k) v(ExtraColorFile::KINDS[k], Lists[k]);
    }
};

}  // namespace

bool ExtraColorFile::ParseResourceName(std::string_view name, ExtraColorType& out) {
    for (size_t i = 0; i < RESOURCE_NAMES.size(); ++i)
        if (name == RESOURCE_NAMES[i]) {
            out = static_cast<ExtraColorType>(i);
            return true;
        }
    return false;
}

const char* ExtraColorFile::ResourceName(ExtraColorType type) {
    // The check keeps Null from indexing past the table.
    return IsRealExtraColor(type) ? RESOURCE_NAMES[static_cast<size_t>(type)] : "";
}

bool ExtraColorFile::Parse(std::string_view fileName, std::string_view text, ExtraColorFile& out, std::string& error) {
    Record record;
    std::string problems;
    if (!engine::io::JsonFile::Read(fileName, text, record, problems)) {
        error = problems;
        return false;
    }
    // Any mistyped field leaves the colour without a type or an image: not an asset.
    if (!problems.empty()) {
        error = problems;
        return false;
    }
    const std::string file(fileName);
    // Filled aside and moved to out at the very end, so a refused file leaves the caller's object
    // untouched.
    ExtraColorFile parsed;
    if (!ParseResourceName(record.Type, parsed.Type)) {
        error = file + ": Type: expected a colour's resource name";
        return false;
    }
    for (size_t k = 0; k < KINDS.size(); ++k) {
        const auto& list = record.Lists[k];
        // Shorter and longer lists are refused alike, which lets the loop below index all four
        // entries without further checks.
        if (!list || list->size() != PATTERNS_COUNT) {
            error = file + ": " + KINDS[k] + ": expected a list of " + std::to_string(PATTERNS_COUNT) + " image paths";
            return false;
        }
        for (size_t i = 0; i < PATTERNS_COUNT; ++i) {
            if ((*list)[i].empty()) {
                error = file + ": " + KINDS[k] + "[" + std::to_string(i) + "]: expected an image path";
                return false;
            }
            parsed.Images[k][i] = (*list)[i];
        }
    }
    out = std::move(parsed);
    return true;
}

}  // namespace Game::Rewards
