#pragma once
// A demonstration screen of the UI layer: a screen-overlay canvas scaled from 1080 x 1920
// with a nine-slice panel laid out by a vertical layout group, a horizontal filled bar, a
// radial dial, texts and a button whose clicks change the text and fill the bar.
// `stencil --demo ui` shows it.
#include "engine/core/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine::ui {

class UiDemo : public Behaviour {
public:
    // Builds the screen into the current runtime.
    static UiDemo* Build();
    // Registers the scene under the name "UiDemo".
    static void RegisterScene();

    Text* message = nullptr;
    Image* bar = nullptr;
    Image* dial = nullptr;
    Button* button = nullptr;
    int clicks = 0;

protected:
    void Update() override;

private:
    void OnClick();
};

}  // namespace engine::ui
