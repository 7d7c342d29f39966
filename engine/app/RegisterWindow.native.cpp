/*
 * Registers a factory that keeps its own copy of the title.
 */
#include "engine/app/SdlWindowBackend.h"

namespace engine::app {

void RegisterSdlWindowBackend(const std::string& title) {
    SetWindowBackendFactory([title] { return std::make_unique<SdlWindowBackend>(title); });
}

}  // namespace engine::app
