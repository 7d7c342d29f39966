#pragma once
// The daily gift popup: a countdown to the next local midnight, a button that plays a
// rewarded advert for a random locked extra-colour pattern, and skip/exit buttons. A
// completed advert stores today as the collection date and plays the gift animation,
// which closes the popup; a failed one leaves everything as it was.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Text.h"
#include "game/persistence/ExtraColorTypes.h"
#include "game/rewards/daily/DailyGift.h"
#include "game/ui/screens/ViewControllerBase.h"

namespace Game::Rewards {

class DailyRewardPopup : public Game::UI::ViewControllerBase {
public:
    // Scene references.
    engine::Ref<DailyGift> _dailyGift;
    engine::Ref<engine::ui::Text> _nextText;

    void HandleGetButton();
    void HandleSkipItButton();
    void HandleExitButton() { HandleSkipItButton(); }
    void UpdateNextText();

    // "NEXT hh:mm:ss" until the next local midnight, or "NEXT READY".
    static std::string NextText(const engine::DateTime& now);

    bool IsRequestOutstanding() const { return _requestOutstanding; }

protected:
    void Update() override { UpdateNextText(); }
    void OnDisable() override;

private:
    struct RequestFlags {
        bool Finished = false, Completed = false;
    };
    engine::Routine TryGetIt();
    void EndRequest();
    bool _requestOutstanding = false;
    std::shared_ptr<RequestFlags> _request;
};

}  // namespace Game::Rewards
