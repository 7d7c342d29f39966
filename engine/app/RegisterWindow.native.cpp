#include "engine/app/SdlWindowBackend.h"

namespace engine::app {

void RegisterSdlWindowBackend() {
    SetWindowBackendFactory([] { return std::make_unique<SdlWindowBackend>(); });
}

}  // namespace engine::app
