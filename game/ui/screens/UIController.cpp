/*
 * Passes show and hide requests on to the master canvases set in the scene, skipping one that is
 * not set, and switches the overlay that blocks input. Current serves a cached reference, filled
 * by Awake or by a search.
 */
#include "game/ui/screens/UIController.h"

#include "engine/core/Runtime.h"

namespace Game::UI {

namespace {
engine::Ref<UIController> g_current;
}

UIController* UIController::Current() {
    if (UIController* c = g_current.Get()) return c;
    UIController* found = engine::FindObjectOfType<UIController>(true);
    // A failed search stores null, so the next call searches again.
    g_current.Reset(found);
    return found;
}

void UIController::Awake() {
    g_current.Reset(this);
    SetBlockFlag(false);
}

BUI::UICanvas* UIController::Show(std::string_view canvasName) {
    return _masterCanvas ? _masterCanvas->Show(canvasName) : nullptr;
}

void UIController::HideCanvases() {
    if (_masterCanvas) _masterCanvas->HideAll();
}
void UIController::HidePopups() {
    if (_popupsCanvas) _popupsCanvas->HideAll();
}
void UIController::HideGDPR() {
    if (_gdprCanvas) _gdprCanvas->HideAll();
}
void UIController::HideExtraColor() {
    if (_extraColorCanvas) _extraColorCanvas->HideAll();
}
void UIController::HideAll() {
    HideCanvases();
    HidePopups();
}

void UIController::SetBlockFlag(bool value) {
    if (_blockInputImage) _blockInputImage->SetRaycastTarget(value);
}

bool UIController::GetBlockUIInput() const { return _blockInputImage && _blockInputImage->RaycastTarget(); }

void UIController::BlockUIInput(bool value) { SetBlockFlag(value); }

void UIController::BlockUIInput(float duration) {
    // An older timer must not end the new block: with 2 seconds started at 0 and 5 at time 1, it
    // would clear the flag at 2 instead of 6.
    StopAllRoutines();
    StartRoutine(BlockUI(duration));
}

engine::Routine UIController::BlockUI(float duration) {
    SetBlockFlag(true);
    co_await engine::Wait(duration);
    SetBlockFlag(false);
}

}  // namespace Game::UI
