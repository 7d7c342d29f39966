#pragma once
// A platform backend: where input comes from and where frames go. The headless backend
// has no window; the window backend (SDL) registers itself through SetWindowBackendFactory.
#include <functional>
#include <memory>
#include <string>

#include "engine/app/Options.h"
#include "engine/core/Event.h"

namespace engine::app {

class Backend {
public:
    virtual ~Backend() = default;
    virtual bool Init(const Options& options, std::string& error) = 0;
    // Feeds this frame's input events into Input; may ask the application to quit.
    virtual void PollEvents() = 0;
    // Shows the frame just rendered (nothing to do headless).
    virtual void Present() = 0;
    virtual bool IsHeadless() const = 0;
    // Whether presentation already paces frames (vsync); otherwise the loop sleeps.
    virtual bool PacesFrames() const { return false; }
    // A function key pressed (1 for F1 ...), raised from PollEvents: developer tools.
    Event<int> OnFunctionKey;
};

class HeadlessBackend : public Backend {
public:
    bool Init(const Options& options, std::string& error) override;
    void PollEvents() override {}
    void Present() override {}
    bool IsHeadless() const override { return true; }
};

using BackendFactory = std::function<std::unique_ptr<Backend>()>;
void SetWindowBackendFactory(BackendFactory factory);
// The window backend when one is registered and a display can be opened.
std::unique_ptr<Backend> CreateWindowBackend();

}  // namespace engine::app
