// Frame cost of a gameplay-like scene: a canvas sheet with a heart-shaped hole, 1,500
// round paint blobs of random scale 0.9 to 1.35 limited to the hole, a spray can, a
// few overlay images and texts. Measures a full redraw, a steady frame (one new blob, the
// can moves) and the 50 x 65 measuring render.
#include <benchmark/benchmark.h>

#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "examples/render/PaintDemo.h"
#include "engine/render/RenderSystem.h"

using namespace engine;
using namespace engine::render;

namespace {

constexpr int BLOBS = 1500;

struct Scene {
    Runtime runtime;
    PaintDemo* demo = nullptr;
    Scene(int w, int h) {
        Screen::SetSize(w, h);
        PaintDemo::Settings s;
        s.initialBlobs = BLOBS;
        s.animate = false;
        s.measure = false;
        runtime.BeginConstruction();
        demo = PaintDemo::Build(s);
        runtime.EndConstruction();
        // Warm up: caches filled, as in play after the blobs have grown in.
        for (int i = 0; i < 3; ++i) runtime.Step(1.0 / 60);
    }
    RenderSystem& System() { return runtime.GetService<RenderSystem>(); }
};

// The whole framebuffer drawn again, every blob composited (transformed sprites cached,
// no kept layers).
void FullRedraw(benchmark::State& state) {
    Scene scene(int(state.range(0)), int(state.range(1)));
    scene.System().cacheLayers = false;
    for (auto _ : state) {
        scene.System().InvalidateAll();
        scene.System().RenderFrame();
    }
    state.counters["items"] = scene.System().LastStats().itemsDrawn;
    state.counters["cacheMB"] = double(scene.System().GetCompositor().CacheBytes()) / (1 << 20);
}

// The naive reference: the same full redraw with every transformed sprite through
// pixman's general transform path, nothing cached, no kept layers.
void NaiveRedraw(benchmark::State& state) {
    Scene scene(int(state.range(0)), int(state.range(1)));
    scene.System().cacheLayers = false;
    scene.System().GetCompositor().cacheTransforms = false;
    for (auto _ : state) {
        scene.System().InvalidateAll();
        scene.System().RenderFrame();
    }
}

// The whole framebuffer recomposed from the kept layers.
void Recompose(benchmark::State& state) {
    Scene scene(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        scene.System().InvalidateAll();
        scene.System().RenderFrame();
    }
}

// Everything from scratch: no kept layers, no transformed sprites cached.
void ColdRedraw(benchmark::State& state) {
    Scene scene(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        scene.System().ClearCaches();
        scene.System().RenderFrame();
    }
}

void SteadyFrame(benchmark::State& state) {
    Scene scene(int(state.range(0)), int(state.range(1)));
    float t = 0;
    long damaged = 0;
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Between frames: the game spawns a blob and moves the can (not the renderer's cost).
        t += 1.0f / 60;
        Vector2 p = scene.demo->RandomPaintPoint();
        if (scene.demo->BlobCount() > BLOBS + 60) {
            scene.demo->TrimBlobs(BLOBS);
            scene.System().RenderFrame();
        }
        scene.demo->SpawnBlob(p, true);
        scene.demo->MoveCan(p - Vector2(0.2f, 0.6f + 0.1f * std::sin(t)));
        state.ResumeTiming();
        scene.System().RenderFrame();
        damaged += scene.System().LastStats().damagedPixels;
        ++frames;
    }
    state.counters["damagedPx"] = double(damaged) / std::max(1, frames);
}

// A frame as in play: a new blob that grows in over 0.3 s (so about 18 are growing at
// any time), the can moving, the frame's update and render.
void PlayFrame(benchmark::State& state) {
    Scene scene(int(state.range(0)), int(state.range(1)));
    float t = 0;
    for (auto _ : state) {
        if (scene.demo->BlobCount() > BLOBS + 200) {
            state.PauseTiming();
            scene.demo->TrimBlobs(BLOBS);
            scene.runtime.Step(1.0 / 60);
            state.ResumeTiming();
        }
        t += 1.0f / 60;
        Vector2 p = scene.demo->RandomPaintPoint();
        scene.demo->SpawnBlob(p, false);
        scene.demo->MoveCan(p - Vector2(0.2f, 0.6f + 0.1f * std::sin(t)));
        scene.runtime.Step(1.0 / 60);
    }
}

// In play: a measurement every 0.15 s, that is about nine new blobs since the last one.
void MeasuringRender(benchmark::State& state) {
    Scene scene(472, 1024);
    Camera* cam = scene.demo->MeasuringCamera();
    auto rt = RenderTexture::Create(50, 65, 16);
    cam->SetTargetTexture(rt);
    cam->Render();
    for (auto _ : state) {
        state.PauseTiming();
        // Stay near 1,500 blobs: the measurement after a trim is a partial redraw too.
        if (scene.demo->BlobCount() > BLOBS + 90) {
            scene.demo->TrimBlobs(BLOBS);
            cam->Render();
        }
        for (int i = 0; i < 9; ++i) scene.demo->SpawnBlob(scene.demo->RandomPaintPoint(), true);
        state.ResumeTiming();
        cam->Render();
    }
    cam->SetTargetTexture(nullptr);
}

// The same render from scratch (the first measurement of a stage).
void MeasuringRenderCold(benchmark::State& state) {
    Scene scene(472, 1024);
    Camera* cam = scene.demo->MeasuringCamera();
    auto rt = RenderTexture::Create(50, 65, 16);
    cam->SetTargetTexture(rt);
    for (auto _ : state) {
        state.PauseTiming();
        scene.System().InvalidateAll();
        scene.System().RenderFrame();
        state.ResumeTiming();
        cam->Render();
    }
    cam->SetTargetTexture(nullptr);
}

}  // namespace

BENCHMARK(FullRedraw)->Args({472, 1024})->Args({1080, 2340})->Unit(benchmark::kMillisecond);
BENCHMARK(NaiveRedraw)->Args({472, 1024})->Args({1080, 2340})->Unit(benchmark::kMillisecond);
BENCHMARK(Recompose)->Args({472, 1024})->Args({1080, 2340})->Unit(benchmark::kMillisecond);
BENCHMARK(ColdRedraw)->Args({472, 1024})->Args({1080, 2340})->Unit(benchmark::kMillisecond);
BENCHMARK(SteadyFrame)->Args({472, 1024})->Args({1080, 2340})->Unit(benchmark::kMillisecond);
BENCHMARK(PlayFrame)->Args({472, 1024})->Args({1080, 2340})->Unit(benchmark::kMillisecond);
BENCHMARK(MeasuringRender)->Unit(benchmark::kMicrosecond);
BENCHMARK(MeasuringRenderCold)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
