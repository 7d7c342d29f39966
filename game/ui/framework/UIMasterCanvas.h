#pragma once
// Owns a set of named canvases and shows one at a time with animated transitions,
// hiding whatever else is up. Transitions are routines of the master canvas: a new Show
// or HideAll abandons the unfinished steps of the previous one.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "game/ui/framework/ShowCanvasMode.h"

namespace BUI {

class UICanvas;
class UIAttachedCanvas;

class UIMasterCanvas : public engine::Behaviour {
public:
    // Plays element sounds, one at a time; set in the scene.
    engine::AudioSource* AudioSource = nullptr;

    // Starts the transition and returns the canvas at once; nullptr for an unknown name.
    UICanvas* Show(std::string_view canvasName, ShowCanvasMode mode = ShowCanvasMode::SingleSync);
    void HideAll();
    void PlayAudioClip(std::shared_ptr<engine::AudioClip> clip);
    bool AnyCanvasVisible() const;

    const std::vector<UIAttachedCanvas*>& AttachedCanvasList() const { return _attachedCanvases; }
    // The canvases it shows (attached canvases excluded) that are still alive.
    std::vector<UICanvas*> Canvases() const;
    std::vector<UICanvas*> FindVisibleCanvases() const;

protected:
    void OnEnable() override;

private:
    engine::Routine ShowCanvasRoutine(UICanvas* canvas, ShowCanvasMode mode);
    engine::Routine HideCanvasRoutine(UICanvas* canvas);
    void ShowAttachedCanvases(const std::vector<UIAttachedCanvas*>& canvases);

    // Held by reference: a canvas destroyed with its scene object reads as gone, not freed.
    std::vector<engine::Ref<UICanvas>> _canvases;
    std::vector<UIAttachedCanvas*> _attachedCanvases;
};

}  // namespace BUI
