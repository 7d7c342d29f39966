/*
 * Makes one inactive green shape per stage, which ActiveNext then walks through in order,
 * switching off the current shape before switching on the next.
 */
#include "game/gameplay/picture/Picture_Logic.h"

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"

namespace Game::Gameplay::Picture {

using namespace engine;
using namespace engine::render;

void Picture_Logic::Create(const std::vector<PictureStage>& stages, const std::shared_ptr<Sprite>&) {
    for (int i = 0; i < int(stages.size()); ++i) {
        GameObject* go = NewStageObject(i);
        go->SetLayer(LOGIC_LAYER);
        auto* r = go->AddComponent<SpriteRenderer>();
        r->SetSprite(stages[i].Sprite);
        r->SetColor(Color(0, 1, 0, 1));
        r->SetSortingOrder(i);
        go->SetActive(false);
    }
}

GameObject* Picture_Logic::ActiveNext() {
    if (_currentIndex >= 0 && _currentIndex < int(_stagesGO.size()) && _stagesGO[_currentIndex])
        _stagesGO[_currentIndex]->SetActive(false);
    // The index also moves past the end: called on the last of three shapes, this turns it off,
    // sets the index to 3 and returns null.
    ++_currentIndex;
    if (_currentIndex < 0 || _currentIndex >= int(_stagesGO.size())) return nullptr;
    GameObject* go = _stagesGO[_currentIndex].Get();
    if (go) go->SetActive(true);
    return go;
}

}  // namespace Game::Gameplay::Picture
