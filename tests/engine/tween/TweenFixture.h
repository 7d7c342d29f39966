#pragma once
// Shared helpers of the tween tests: a runtime stepped at 60 frames per second and
// small components that implement the animatable property interfaces.
#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Tweenable.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"

namespace tweentest {

using namespace engine;

constexpr double FRAME = 1.0 / 60.0;

// A colour, alpha, fill and anchored position in one component, counting the writes so
// that a test can tell whether a tween touched it.
class Widget : public Component, public IColorProperty, public IFillAmountProperty, public IAnchoredPositionProperty {
public:
    Color color = Color::White();
    float fill = 0;
    Vector2 anchored{0, 0};
    static inline int writes = 0;

    Color GetColor() const override { return color; }
    void SetColor(const Color& c) override {
        ++writes;
        color = c;
    }
    float GetFillAmount() const override { return fill; }
    void SetFillAmount(float f) override {
        ++writes;
        fill = f;
    }
    Vector2 GetAnchoredPosition() const override { return anchored; }
    void SetAnchoredPosition(const Vector2& p) override {
        ++writes;
        anchored = p;
    }
};

class TweenTestBase : public ::testing::Test {
protected:
    Runtime rt;

    void Frame() { rt.Step(FRAME); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Steps until game time reaches t (within a frame's rounding).
    void RunUntil(double t) {
        while (Time::TimePrecise() + 1e-9 < t) Frame();
    }
    Transform* MakeTransform(const char* name = "t") { return GameObject::Create(name)->GetTransform(); }
    Widget* MakeWidget(const char* name = "w") { return GameObject::Create(name)->AddComponent<Widget>(); }
};

}  // namespace tweentest
