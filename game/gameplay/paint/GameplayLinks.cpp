/*
 * Fetches the current runtime's links and finds two scene objects on demand. Each finder keeps its
 * result in a Ref and searches the scene again only while that Ref is empty.
 */
#include "game/gameplay/paint/GameplayLinks.h"

#include "game/gameplay/paint/ObjectPooler.h"
#include "game/gameplay/paint/PaintSystemEngine.h"

namespace Game::Gameplay {

GameplayLinks& GameplayLinks::Get() { return engine::Runtime::Current()->GetService<GameplayLinks>(); }

Paint::PaintSystemEngine* GameplayLinks::FindPaintSystemEngine() {
    if (!PaintSystemEngine) PaintSystemEngine.Reset(engine::FindObjectOfType<Paint::PaintSystemEngine>(true));
    return PaintSystemEngine.Get();
}

Paint::ObjectPooler* GameplayLinks::FindObjectPooler() {
    if (!ObjectPooler) ObjectPooler.Reset(engine::FindObjectOfType<Paint::ObjectPooler>(true));
    return ObjectPooler.Get();
}

}  // namespace Game::Gameplay
