/*
 * Passes the whole game object, not just this component, to Destroy.
 */
#include "game/platform/AutoDestuct.h"

void AutoDestuct::OnEnable() { engine::Object::Destroy(GetGameObject(), _delay); }
