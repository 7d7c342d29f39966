#pragma once
// A runtime with a screen-overlay canvas in screen pixels, helpers that build images and
// buttons at pixel rectangles, and scripted pointer input through real frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UISystem.h"

namespace uitest {

using namespace engine;
using namespace engine::ui;

// Records every pointer event it receives, by name.
class Recorder : public Behaviour, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
public:
    std::vector<std::string> events;
    void OnPointerDown(PointerEventData&) override { events.push_back("down"); }
    void OnPointerUp(PointerEventData&) override { events.push_back("up"); }
    void OnPointerClick(PointerEventData&) override { events.push_back("click"); }
    int Count(const std::string& e) const { return static_cast<int>(std::count(events.begin(), events.end(), e)); }
};

class UiTest : public ::testing::Test {
protected:
    void SetUp() override { Screen::SetSize(200, 400); }

    Canvas* MakeCanvas(int sortingOrder = 0, const std::string& name = "Canvas") {
        auto* canvas = CreateUIObject(name)->AddComponent<Canvas>();
        canvas->SetSortingOrder(sortingOrder);
        return canvas;
    }
    // An image covering x, y, w, h in canvas units from the parent's lower-left corner.
    Image* MakeImage(Component* parent, float x, float y, float w, float h, Color color = Color::White(),
                     const std::string& name = "Image") {
        GameObject* go = CreateUIObject(name, parent->GetTransform());
        RectTransform* rt = GetRect(go);
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetPivot({0, 0});
        rt->SetSizeDelta({w, h});
        rt->SetAnchoredPosition({x, y});
        Image* img = go->AddComponent<Image>();
        img->SetColor(color);
        return img;
    }
    Button* MakeButton(Component* parent, float x, float y, float w, float h, int* clicks) {
        Image* img = MakeImage(parent, x, y, w, h, Color::White(), "Button");
        Button* b = img->GetGameObject()->AddComponent<Button>();
        if (clicks) b->onClick.Add([clicks] { ++*clicks; });
        return b;
    }

    void Frame(double dt = 1.0 / 60.0) {
        rt.Step(dt);
        Input::BeginFrame();
    }
    void Press(Vector2 p) {
        Input::FeedPress(p);
        Frame();
    }
    void Move(Vector2 p) {
        Input::FeedMove(p);
        Frame();
    }
    void Release(Vector2 p) {
        Input::FeedRelease(p);
        Frame();
    }
    void Tap(Vector2 p) {
        Press(p);
        Release(p);
    }
    // Press at from, move to `to` in steps frames, release there.
    void Drag(Vector2 from, Vector2 to, int steps = 10, bool release = true) {
        Press(from);
        for (int i = 1; i <= steps; ++i) Move(from + (to - from) * (static_cast<float>(i) / steps));
        if (release) Release(to);
    }

    Runtime rt;
};

}  // namespace uitest
