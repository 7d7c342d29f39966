/*
 * Collects the canvases under its object when enabled, switches them off, and from then on changes
 * what is on screen through routines. Show finds its target by name hash and starts
 * ShowCanvasRoutine, which sends the canvases already up through HideCanvasRoutine before or
 * alongside the new one's appearance; HideAll runs just the hiding half. Visibility is not stored
 * but read from each object's active flag, so a canvas counts as visible until its hide routine
 * has finished.
 */
#include "game/ui/framework/UIMasterCanvas.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/ui/framework/NameHash.h"
#include "game/ui/framework/UIAttachedCanvas.h"

namespace BUI {

void UIMasterCanvas::OnEnable() {
    std::vector<UICanvas*> canvases = GetComponentsInChildren<UICanvas>(true);
    _attachedCanvases = GetComponentsInChildren<UIAttachedCanvas>(true);
    // An attached canvas is a UICanvas too, so the first search can return it. It is taken out
    // here, or Show could pick it by name and HideAll would treat it as a screen of its own.
    std::erase_if(canvases, [this](UICanvas* c) {
        return std::find(_attachedCanvases.begin(), _attachedCanvases.end(), c) != _attachedCanvases.end();
    });
    _canvases.assign(canvases.begin(), canvases.end());
    for (UICanvas* c : canvases) {
        c->MasterCanvas = this;
        c->GetGameObject()->SetActive(false);
    }
    for (UIAttachedCanvas* c : _attachedCanvases) {
        c->MasterCanvas = this;
        c->GetGameObject()->SetActive(false);
    }
}

UICanvas* UIMasterCanvas::Show(std::string_view canvasName, ShowCanvasMode mode) {
    int32_t hash = NameHash(canvasName);
    UICanvas* target = nullptr;
    for (const engine::Ref<UICanvas>& ref : _canvases) {
        UICanvas* c = ref.Get();
        // Names are compared by hash, and the first living match in the list wins.
        if (c && c->HashCode() == hash) {
            target = c;
            break;
        }
    }
    if (!target) {
        engine::Log::Error("Couldn't find canvas by name: " + std::string(canvasName));
        return nullptr;
    }
    // Reached only once the target is known, so a wrong name leaves the running transition alone.
    // A canvas whose hiding is cut off here is still active, so the new routine finds it visible
    // and hides it again.
    StopAllRoutines();
    StartRoutine(ShowCanvasRoutine(target, mode));
    return target;
}

void UIMasterCanvas::HideAll() {
    StopAllRoutines();
    for (UICanvas* c : FindVisibleCanvases()) StartRoutine(HideCanvasRoutine(c));
}

std::vector<UICanvas*> UIMasterCanvas::Canvases() const {
    std::vector<UICanvas*> out;
    for (const engine::Ref<UICanvas>& ref : _canvases)
        if (UICanvas* c = ref.Get()) out.push_back(c);
    return out;
}

std::vector<UICanvas*> UIMasterCanvas::FindVisibleCanvases() const {
    std::vector<UICanvas*> out;
    for (const engine::Ref<UICanvas>& ref : _canvases)
        if (UICanvas* c = ref.Get(); c && c->GetGameObject()->ActiveSelf()) out.push_back(c);
    return out;
}

bool UIMasterCanvas::AnyCanvasVisible() const { return !FindVisibleCanvases().empty(); }

engine::Routine UIMasterCanvas::ShowCanvasRoutine(UICanvas* canvas, ShowCanvasMode mode) {
    // Taken before the target is activated, so the target is in the list only if it was already
    // up.
    std::vector<UICanvas*> visible = FindVisibleCanvases();
    if (mode == ShowCanvasMode::SingleSync) {
        for (UICanvas* c : visible) co_await HideCanvasRoutine(c);
    } else {
        for (UICanvas* c : visible) StartRoutine(HideCanvasRoutine(c));
    }
    // Awaiting the hides can take many frames, in which the target may have been destroyed.
    if (!engine::IsAlive(canvas)) co_return;
    canvas->GetGameObject()->SetActive(true);
    ShowAttachedCanvases(canvas->AttachedCanvases);
    co_await canvas->Show();
}

engine::Routine UIMasterCanvas::HideCanvasRoutine(UICanvas* canvas) {
    if (!engine::IsAlive(canvas)) co_return;
    // Attached canvases hide alongside their owner and are not awaited.
    for (UIAttachedCanvas* a : canvas->AttachedCanvases)
        if (engine::IsAlive(a)) StartRoutine(HideCanvasRoutine(a));
    co_await canvas->Hide();
    // Switched off only after the hide has played, and checked again because the canvas can be
    // destroyed during the wait.
    if (engine::IsAlive(canvas)) canvas->GetGameObject()->SetActive(false);
}

void UIMasterCanvas::ShowAttachedCanvases(const std::vector<UIAttachedCanvas*>& canvases) {
    for (UIAttachedCanvas* a : canvases) {
        if (!engine::IsAlive(a)) continue;
        a->GetGameObject()->SetActive(true);
        StartRoutine(a->Show());
    }
}

void UIMasterCanvas::PlayAudioClip(std::shared_ptr<engine::AudioClip> clip) {
    if (!engine::IsAlive(AudioSource)) {
        engine::Log::Error("Audio Source component is not specified! Cannot play audio clip.");
        return;
    }
    AudioSource->SetLoop(false);
    AudioSource->SetClip(std::move(clip));
    AudioSource->Play();
}

}  // namespace BUI
