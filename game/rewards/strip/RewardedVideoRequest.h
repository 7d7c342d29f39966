#pragma once
// One rewarded-advert request as every reward offer makes it: ask the ads manager, mute
// the master audio, report the request, wait for whichever callback runs, check the
// rewarded-video milestone, block UI input for 1 s and unmute. The reward is the
// caller's, granted only when the completion callback ran.
#include <functional>
#include <memory>

#include "engine/core/Routine.h"

namespace Game::Rewards {

class RewardedVideoRequest {
public:
    struct Outcome {
        bool Finished = false;
        bool Completed = false;
    };

    // `outcome` is filled by the callbacks; `onCompleted` runs inside the completion
    // callback (before the wait ends). If the routine is stopped while it waits, the
    // audio is unmuted all the same.
    static engine::Routine Watch(int placementIndex, std::shared_ptr<Outcome> outcome,
                                 std::function<void()> onCompleted = nullptr);

    // The level index reported with a request: the current level's, or -1 without one.
    static int CurrentLevelIndex();
};

}  // namespace Game::Rewards
