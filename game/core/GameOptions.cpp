/*
 * Registers the bot's command-line options and reads them back from the running application. The
 * same parser validates a count at parsing and converts it at reading, so both accept the same
 * texts.
 */
#include "game/core/GameOptions.h"

#include <charconv>
#include <string>

#include "engine/app/App.h"
#include "engine/app/Options.h"

namespace Game::Core {
namespace {

// Accepts a whole, non-negative integer: "12" passes, while "", "12x" and "-1" fail. out is
// written only on success.
bool Count(const std::string& s, int* out = nullptr) {
    int n = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    if (ec != std::errc() || p != s.data() + s.size() || n < 0) return false;
    if (out) *out = n;
    return true;
}

int CountOption(const char* name) {
    const engine::app::App* app = engine::app::App::Current();
    // -1 cannot be a parsed count, so it marks a missing application, option or valid value.
    int n = -1;
    if (app && app->GetOptions().Given(name)) Count(app->GetOptions().Value(name), &n);
    return n;
}

}  // namespace

void GameOptions::Register() {
    const auto count = [](const std::string& v) { return Count(v); };
    engine::app::AddOption({"--autoplay", "", "a player bot plays the game", {}});
    engine::app::AddOption({"--levels", "N", "with --autoplay: stop after N finished levels", count});
    engine::app::AddOption({"--next-day-after", "N", "with --autoplay: a day passes after N levels (0: never)", count});
}

bool GameOptions::Autoplay() {
    const engine::app::App* app = engine::app::App::Current();
    return app && app->GetOptions().Given("--autoplay");
}

int GameOptions::Levels() { return CountOption("--levels"); }
int GameOptions::NextDayAfter() { return CountOption("--next-day-after"); }

}  // namespace Game::Core
