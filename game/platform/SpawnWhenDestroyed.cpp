/*
 * Places an instance of the template where the destroyed object stood; without a template or a
 * current runtime nothing is created.
 */
#include "game/platform/SpawnWhenDestroyed.h"

void SpawnWhenDestroyed::OnDestroy() {
    if (!_objectTemplate) return;
    engine::Runtime* runtime = engine::Runtime::Current();
    if (!runtime) return;
    engine::Vector3 position = GetTransform()->Position();
    if (engine::GameObject* spawned = runtime->Instantiate(_objectTemplate))
        spawned->GetTransform()->SetPosition(position);
}
