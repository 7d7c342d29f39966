// One tween-manager update with 1,000 running tweens: moves of transforms, and fades
// of colour properties, all looping so that they stay active.
#include <benchmark/benchmark.h>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/core/Tweenable.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"

namespace {

using namespace engine;

// A colour target that draws nothing: a fade reads and writes the plain field through
// IColorProperty, so hardly any cost besides the tween's own enters the figure.
class Tint : public Component, public IColorProperty {
public:
    Color color = Color::White();
    Color GetColor() const override { return color; }
    void SetColor(const Color& c) override { color = c; }
};

void BM_TweenUpdate_Moves(benchmark::State& state) {
    Runtime rt;
    for (int i = 0; i < state.range(0); ++i) {
        Transform* t = GameObject::Create("o")->GetTransform();
        // Durations are staggered so the turning points spread over many frames: tween 0 takes 0.5
        // s, or 30 updates of 1/60 s, and tween 999 takes 1.499 s, about 90.
        Tweens::LocalMove(t, Vector3(1.0f + i, 2, 0), 0.5f + 0.001f * i).SetLoops(-1, LoopType::Yoyo);
    }
    TweenManager& m = rt.GetService<TweenManager>();
    // Calls the manager directly instead of Runtime::Step, which keeps the rest of a frame out of
    // the timing.
    for (auto _ : state) m.Advance(1.0 / 60.0, 1.0 / 60.0);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TweenUpdate_Moves)->Arg(1000);

void BM_TweenUpdate_Fades(benchmark::State& state) {
    Runtime rt;
    for (int i = 0; i < state.range(0); ++i) {
        Tint* c = GameObject::Create("o")->AddComponent<Tint>();
        // Unlike the moves, this sets an ease explicitly, so the two benchmarks differ by more
        // than the property written.
        Tweens::Fade(c, 0.0f, 0.5f + 0.001f * i).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
    }
    TweenManager& m = rt.GetService<TweenManager>();
    for (auto _ : state) m.Advance(1.0 / 60.0, 1.0 / 60.0);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TweenUpdate_Fades)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
