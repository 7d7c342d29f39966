#pragma once
// The game's own command-line options, added to the engine's through its option hooks
// (main calls Register before parsing): --autoplay, --levels N, --next-day-after N.
// Read from the running application's options; defaults without one (tests).
namespace Game::Core {

class GameOptions {
public:
    static void Register();
    static bool Autoplay();
    // --levels N: the bot stops after N finished levels; -1 plays on.
    static int Levels();
    // --next-day-after N: the bot lets a day pass after N levels; -1 when not given.
    static int NextDayAfter();
};

}  // namespace Game::Core
