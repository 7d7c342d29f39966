#pragma once
// The game's single entry to its screens: four independent master canvases (screens,
// popups, privacy consent, extra colours), typed show by canvas name, hide groups, and a
// full-screen overlay whose raycast-target flag blocks every touch while it is set.
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"
#include "game/ui/framework/UICanvas.h"
#include "game/ui/framework/UIMasterCanvas.h"
#include "game/ui/screens/ViewControllerBase.h"

namespace Game::UI {

class UIController : public engine::Behaviour {
public:
    // Scene data.
    BUI::UIMasterCanvas* _masterCanvas = nullptr;
    BUI::UIMasterCanvas* _popupsCanvas = nullptr;
    BUI::UIMasterCanvas* _gdprCanvas = nullptr;
    BUI::UIMasterCanvas* _extraColorCanvas = nullptr;
    engine::ui::Image* _blockInputImage = nullptr;

    // The scene's controller (found once, looked up again if it went away).
    static UIController* Current();

    BUI::UIMasterCanvas* MasterCanvas() const { return _masterCanvas; }
    BUI::UIMasterCanvas* PopupsCanvas() const { return _popupsCanvas; }
    BUI::UIMasterCanvas* GDPRCanvas() const { return _gdprCanvas; }
    BUI::UIMasterCanvas* ExtraColorCanvas() const { return _extraColorCanvas; }

    BUI::UICanvas* Show(std::string_view canvasName);
    template <typename T>
    T* Show(std::string_view canvasName) {
        return ShowOn<T>(_masterCanvas, canvasName);
    }
    template <typename T>
    T* ShowPopup(std::string_view popupName) {
        return ShowOn<T>(_popupsCanvas, popupName);
    }
    template <typename T>
    T* ShowGDPR(std::string_view gdprName) {
        return ShowOn<T>(_gdprCanvas, gdprName);
    }
    template <typename T>
    T* ShowExtraColor(std::string_view extraColorName) {
        return ShowOn<T>(_extraColorCanvas, extraColorName);
    }

    void HideCanvases();
    void HidePopups();
    void HideGDPR();
    void HideExtraColor();
    // Screens and popups; the consent and extra-colour canvases stay as they are.
    void HideAll();

    bool GetBlockUIInput() const;
    // Sets the flag now; a running timed block still clears it when its time is up.
    void BlockUIInput(bool value);
    // Replaces a running timed block: set the flag, clear it after `duration` seconds.
    void BlockUIInput(float duration);
    void BlockUIInput(double duration) { BlockUIInput(static_cast<float>(duration)); }
    void BlockUIInput(int duration) { BlockUIInput(static_cast<float>(duration)); }

protected:
    void Awake() override;

private:
    template <typename T>
    T* ShowOn(BUI::UIMasterCanvas* master, std::string_view name) {
        if (!master) return nullptr;
        BUI::UICanvas* canvas = master->Show(name);
        if (!canvas) return nullptr;
        return dynamic_cast<T*>(canvas->GetComponent<ViewControllerBase>());
    }
    engine::Routine BlockUI(float duration);
    void SetBlockFlag(bool value);
};

}  // namespace Game::UI
