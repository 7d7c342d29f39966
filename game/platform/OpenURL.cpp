/*
 * Hands _url to the engine on request; an empty address does nothing.
 */
#include "game/platform/OpenURL.h"

#include "engine/core/Application.h"

void OpenURL::OpenUrl() {
    if (_url.empty()) return;
    engine::Application::OpenURL(_url);
}
