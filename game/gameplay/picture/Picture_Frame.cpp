/*
 * Builds one numbered mini stencil per stage and feeds them to the canvas one at a time. Create
 * makes the objects, Setup gathers those that carry a Picture_Frame_Stage into a list and a queue,
 * and Show slides the head into view and then pins it. Each pin takes the head off the queue,
 * brings the next one forward and finally activates the controller's current stencil. Show and
 * PinFirstToEasel both stop the routines already running here, so two sequences cannot work on the
 * queue at once.
 */
#include "game/gameplay/picture/Picture_Frame.h"

#include "engine/core/GameObject.h"
#include "engine/render/SpriteMask.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "game/gameplay/picture/BandedSpriteRenderer.h"
#include "game/gameplay/picture/IPicturePart.h"
#include "game/gameplay/picture/PictureController.h"
#include "game/gameplay/picture/Picture_Frame_Stage.h"

namespace Game::Gameplay::Picture {

using namespace engine;
using namespace engine::render;

namespace {

GameObject* Child(const char* name, Transform* parent, Vector3 local, int layer) {
    auto* go = GameObject::Create(name, parent);
    go->GetTransform()->SetLocalPosition(local);
    go->SetLayer(layer);
    return go;
}

}  // namespace

void Picture_Frame::Create(const std::vector<PictureStage>& stages, const std::shared_ptr<Sprite>& canvasSprite,
                           const std::shared_ptr<Sprite>& frameSprite) {
    for (int i = 0; i < int(stages.size()); ++i) {
        GameObject* stage = Child(StageName(i).c_str(), GetTransform(), {0.5f * float(i), -9.35f, float(i)}, 0);
        stage->GetTransform()->SetLocalScale({0.25f, 0.25f, 1});
        stage->AddComponent<Picture_Frame_Stage>();

        Transform* templ = Child("Template", stage->GetTransform(), {0, 0, 0}, 0)->GetTransform();
        auto* sheet =
            Child("Template_SpriteRenderer", templ, {0, 0, 0}, MINI_LAYER)->AddComponent<BandedSpriteRenderer>();
        sheet->SetSprite(canvasSprite);
        sheet->SetSortingLayerName("MiniTemplates_00");
        // Orders fall with the stage number, so the sheet of an earlier stage draws over those of
        // later ones.
        sheet->SetSortingOrder(-i);
        sheet->SetMaskInteraction(SpriteMaskInteraction::VisibleOutsideMask);
        GameObject* holeGo = Child("Template_Hole", templ, {0, 0, -0.5f}, MINI_LAYER);
        auto* hole = holeGo->AddComponent<SpriteMask>();
        hole->SetSprite(stages[i].Sprite);
        hole->SetCustomRangeActive(true);
        // The range ends at this sheet's own order: for stage 2 it runs from -3 to -2, and the
        // sheet is at -2.
        hole->SetBackRange("MiniTemplates_00", -i - 1);
        hole->SetFrontRange("MiniTemplates_00", -i);
        // Has the same shape as the mask but no mask interaction, so it fills the hole until the
        // flight fades it out.
        auto* fill = holeGo->AddComponent<SpriteRenderer>();
        fill->SetSprite(stages[i].Sprite);
        fill->SetSortingLayerName("MiniTemplates_00");
        fill->SetSortingOrder(-i);

        Transform* frame = Child("Frame", stage->GetTransform(), {0, 0, 0}, 0)->GetTransform();
        GameObject* frameGo = Child("Frame_GO", frame, {0, 0, 0}, MINI_LAYER);
        frameGo->GetTransform()->SetLocalScale({2.75f, 3, 1});
        auto* fr = frameGo->AddComponent<SpriteRenderer>();
        fr->SetSprite(frameSprite);
        fr->SetColor(stages[i].Color);
        fr->SetSortingLayerName("MiniTemplates_00");
        fr->SetSortingOrder(-i + 1);

        if (_textCanvasTemplate) {
            GameObject* label = Instantiate(_textCanvasTemplate, Vector3(-4.2f, 5.5f, 0), Quaternion(1, 0, 0, 0));
            label->GetTransform()->SetParent(frame, false);
            label->GetTransform()->SetLocalPosition({-4.2f, 5.5f, 0});
            label->GetTransform()->SetLocalScale({1, 1, 1});
            // Labels count from 1 while stages count from 0.
            if (auto* text = label->GetComponentInChildren<TextRenderer>(true)) text->SetText(std::to_string(i + 1));
            label->SetLayerRecursively(MINI_LAYER);
        }
    }
}

void Picture_Frame::Setup(PictureController* pictureController) {
    Controller.Reset(pictureController);
    CurrentIndex = -1;
    _frameStages.clear();
    _frameStagesQueue.clear();
    // Children are queued in the order they have under this transform, which for those made by
    // Create is stage order. All are parked at x -20, from where MoveX later brings them to -4.
    for (Transform* child : GetTransform()->Children()) {
        auto* stage = child->GetGameObject()->GetComponent<Picture_Frame_Stage>();
        if (!stage) continue;
        _frameStages.emplace_back(stage);
        _frameStagesQueue.emplace_back(stage);
        child->SetLocalScale({0.2f, 0.2f, 0.2f});
        child->SetLocalPosition({-20, 8.5f, 0});
    }
    // Just the head shows its number now; each later one gets its own Select when it moves up.
    if (!_frameStagesQueue.empty() && _frameStagesQueue.front()) _frameStagesQueue.front()->Select(0);
}

void Picture_Frame::Show() {
    StopAllRoutines();
    StartRoutine(AnimShow(1));
}

Routine Picture_Frame::AnimShow(float delay) {
    co_await Wait(delay);
    if (!_frameStagesQueue.empty() && _frameStagesQueue.front()) _frameStagesQueue.front()->MoveX(-4, 0.5f, 0);
    // The slide takes 0.5 s, so the stencil rests for 0.25 s before it takes off.
    co_await Wait(0.75);
    // PinFirstToEasel stops all routines of this object, including this one, so nothing may be
    // added after it.
    PinFirstToEasel(nullptr);
}

void Picture_Frame::PinFirstToEasel(std::function<void()> onComplete) {
    StopAllRoutines();
    StartRoutine(AnimPinFirstToEasel(std::move(onComplete)));
}

Routine Picture_Frame::AnimPinFirstToEasel(std::function<void()> onComplete) {
    if (!_frameStagesQueue.empty()) {
        // Copied, not referenced, because pop_front destroys the queue's element. If the queue is
        // empty or the head is gone, onComplete is not called.
        Ref<Picture_Frame_Stage> head = _frameStagesQueue.front();
        _frameStagesQueue.pop_front();
        if (head) head->PinToCanvas(onComplete);
    }
    co_await Wait(0.5);
    if (!_frameStagesQueue.empty() && _frameStagesQueue.front()) {
        _frameStagesQueue.front()->MoveX(-4, 0.5f, 0);
        // The delay equals the slide's length, so the number appears once the stencil has arrived.
        _frameStagesQueue.front()->Select(0.5f);
    }
    // Together with the wait above this makes 1 s, the same as PIN_SECONDS, so the real stencil
    // appears as the mini one lands on it.
    co_await Wait(0.5);
    if (PictureController* c = Controller.Get())
        if (GameObject* stencil = c->CurrentPictureTemplate.Get()) stencil->SetActive(true);
}

}  // namespace Game::Gameplay::Picture
