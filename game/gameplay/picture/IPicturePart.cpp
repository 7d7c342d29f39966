/*
 * Gathers a part's children as its stages and tracks the current one by index. Setup comes before
 * any stepping: it rewinds the index to -1 and hides the stages, so that index + 1 names stage 0.
 */
#include "game/gameplay/picture/IPicturePart.h"

#include "engine/core/GameObject.h"
#include "game/gameplay/picture/PictureController.h"

namespace Game::Gameplay::Picture {

using namespace engine;

std::string StageName(int index) { return "Stage_0" + std::to_string(index); }

void PicturePart::SetController(PictureController* controller) { _controller.Reset(controller); }

GameObject* PicturePart::Setup(PictureController* pictureController) {
    _currentIndex = -1;
    SetController(pictureController);
    _stagesGO.clear();
    for (Transform* child : GetTransform()->Children()) _stagesGO.emplace_back(child->GetGameObject());
    SetActiveAll(false);
    return GetGameObject();
}

void PicturePart::SetActiveAll(bool value) {
    for (auto& go : _stagesGO)
        if (go) go->SetActive(value);
}

bool PicturePart::CanActiveNext() const {
    const PictureController* c = Controller();
    const int count = c ? int(c->Stages().size()) : 0;
    // With 3 stages, index 1 gives 2, so there is a next one; index 2 gives 3, so there is none.
    // At index -1 an empty picture compares 0 with 0 and also answers false.
    return _currentIndex + 1 != count;
}

GameObject* PicturePart::NewStageObject(int index) {
    auto* go = GameObject::Create(StageName(index), GetTransform());
    go->GetTransform()->SetLocalPosition({0, 0, 0});
    return go;
}

}  // namespace Game::Gameplay::Picture
