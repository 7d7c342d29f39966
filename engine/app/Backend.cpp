/*
 * Holds one process-wide window backend factory, which a later registration replaces; creating a
 * window backend yields null while none is set.
 */
#include "engine/app/Backend.h"

#include "engine/core/Input.h"

namespace engine::app {
namespace {
BackendFactory& WindowFactory() {
    static BackendFactory f;
    return f;
}
}  // namespace

bool HeadlessBackend::Init(const Options& options, std::string&) {
    // Each dimension falls back on its own: 720 by 0 becomes 720 by 1920.
    Screen::SetSize(options.width > 0 ? options.width : 1080, options.height > 0 ? options.height : 1920);
    return true;
}

void SetWindowBackendFactory(BackendFactory factory) { WindowFactory() = std::move(factory); }

std::unique_ptr<Backend> CreateWindowBackend() {
    if (!WindowFactory()) return nullptr;
    return WindowFactory()();
}

}  // namespace engine::app
