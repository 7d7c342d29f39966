// The painting hot paths: a gameplay frame while spraying with 1,500 and 6,000 blobs on
// the canvas, the 50 x 65 measuring render with 1,500 blobs, and spawning a level's
// picture with all its stage shapes rasterised, beside librsvg rendering the same shapes
// as one SVG at the same size when the build found librsvg (a reference only: the game
// never links it), and both in turn in one loop (BM_SpawnPictureBesideLibrsvg: the ratio
// of their processor times, which a loaded machine disturbs least). With PAINT_SCREENSHOT=file.png the sprayed scene is
// also written as a picture before the benchmarks run.
#include <benchmark/benchmark.h>

#include "bench/BakedAssets.h"
#ifdef STENCIL_BENCH_LIBRSVG
#include <librsvg/rsvg.h>
#endif

#include <algorithm>
#include <cmath>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/Harness.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/render/RenderSystem.h"
#include "game/gameplay/picture/SortingLayers.h"
#include "game/scene/pictures/PaintingDemo.h"
#include "game/scene/pictures/PictureTemplates.h"

namespace {

using namespace engine;
using Game::Scene::Pictures::PaintingDemo;
using Game::Scene::Pictures::PictureData;
using Game::Scene::Pictures::PictureTemplates;

// The baked content and the game's sorting layers, as the game has them before its scene.
void UseBakedAssets() {
    if (auto dir = FindBakedAssets(); !dir.empty()) Resources::SetRoot(dir);
    Game::Gameplay::Picture::SortingLayers::Register();
}

// A pinned stencil with `blobs` grown blobs sprayed through its hole.
struct SprayedScene {
    SprayedScene(int w, int h, int blobs) : harness(std::make_unique<app::Harness>(w, h)) {
        UseBakedAssets();
        PaintingDemo::Settings settings;
        settings.PaintPoolSize = blobs + 64;
        demo = PaintingDemo::Build(settings);
        harness->StepSeconds(3.0);  // the stencil flies in, pins and is measured
        for (int i = 0; i < blobs; ++i) {
            demo.SprayAt(demo.RandomPointInStage());
            if (i % 8 == 7) harness->Step();
        }
        harness->StepSeconds(0.5);  // every blob grown and kept in the paint layer
    }
    std::unique_ptr<app::Harness> harness;
    PaintingDemo demo;
};

void BM_SprayFrame(benchmark::State& state) {
    SprayedScene s(int(state.range(1)), int(state.range(2)), int(state.range(0)));
    Vector2 p = s.demo.RandomPointInStage();
    int frame = 0;
    for (auto _ : state) {
        // One blob a frame along a drag, a measurement every 9 frames (0.15 s).
        p += Vector2(Random::Range(-0.15f, 0.15f), Random::Range(-0.15f, 0.15f));
        if (++frame % 30 == 0) p = s.demo.RandomPointInStage();
        s.demo.SprayAt(p);
        if (frame % 9 == 0) s.demo.Painting.PaintSystemEngine->Capture(false);
        s.harness->Step();
    }
    state.counters["baked"] = double(s.demo.Painting.PaintLayer->BakedCount());
}
BENCHMARK(BM_SprayFrame)
    ->Args({1500, 472, 1024})
    ->Args({1500, 1080, 2340})
    ->Args({6000, 472, 1024})
    ->Args({6000, 1080, 2340})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

void BM_MeasuringRender(benchmark::State& state) {
    SprayedScene s(472, 1024, int(state.range(0)));
    auto* paint = s.demo.Painting.PaintSystemEngine;
    auto& rs = render::RenderSystem::Get();
    for (auto _ : state) {
        paint->Capture(false);
        rs.RenderCamera(*s.demo.Painting.MeasuringCamera);  // render and read back
    }
    state.counters["share"] = paint->VisiblePercentPicture;
}
BENCHMARK(BM_MeasuringRender)->Arg(1500)->Unit(benchmark::kMicrosecond);

// One of the largest pictures: eight stages.
constexpr const char* SPAWN_PICTURE = "Game/Pictures/railway-car";

void BM_SpawnPicture(benchmark::State& state) {
    app::Harness h(int(state.range(0)), int(state.range(1)));
    UseBakedAssets();
    const std::string picture = SPAWN_PICTURE;
    Object::Destroy(Instantiate(PictureTemplates::ForPicture(picture)));  // picture data read once
    h.Step();
    for (auto _ : state) {
        GameObject* go = Instantiate(PictureTemplates::ForPicture(picture));
        state.PauseTiming();
        Runtime::Current()->DestroyImmediate(go);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SpawnPicture)->Args({472, 1024})->Args({1080, 2340})->Unit(benchmark::kMillisecond);

#ifdef STENCIL_BENCH_LIBRSVG
// The picture's stage shapes as one SVG, white, in canvas units.
std::string StagesSvg(const PictureData& data) {
    std::ostringstream svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " << data.CanvasWidth << ' ' << data.CanvasHeight
        << "\">";
    for (const auto& stage : data.Stages)
        for (const auto& [d, evenOdd] : stage.Paths)
            svg << "<path fill=\"#fff\" fill-rule=\"" << (evenOdd ? "evenodd" : "nonzero") << "\" d=\"" << d << "\"/>";
    svg << "</svg>";
    return svg.str();
}

// The same shapes parsed and rendered by librsvg into a surface of the canvas's pixel size
// (what the spawn rasterises its stages within).
struct LibrsvgSpawn {
    std::string svg;
    int width = 0, height = 0;

    bool Load(std::string& error) {
        PictureData data;
        if (!PictureTemplates::LoadPictureData(SPAWN_PICTURE, data, error)) return false;
        svg = StagesSvg(data);
        const double scale = double(PictureTemplates::CANVAS_WIDTH) * PictureTemplates::CanvasPixelsPerUnit() /
                             data.CanvasWidth;
        width = int(std::ceil(data.CanvasWidth * scale));
        height = int(std::ceil(data.CanvasHeight * scale));
        return true;
    }
    void Render() const {
        RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(),
                                                       nullptr);
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        cairo_t* cr = cairo_create(surface);
        RsvgRectangle viewport{0, 0, double(width), double(height)};
        rsvg_handle_render_document(handle, cr, &viewport, nullptr);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
        cairo_surface_destroy(surface);
        g_object_unref(handle);
    }
};

void BM_SpawnPictureLibrsvg(benchmark::State& state) {
    app::Harness h(int(state.range(0)), int(state.range(1)));
    UseBakedAssets();
    LibrsvgSpawn rsvg;
    std::string error;
    if (!rsvg.Load(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) rsvg.Render();
    state.counters["px"] = double(rsvg.width) * rsvg.height;
}
BENCHMARK(BM_SpawnPictureLibrsvg)->Args({472, 1024})->Args({1080, 2340})->Unit(benchmark::kMillisecond);

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Ours and librsvg one after the other in every iteration (processor time of each), so
// that a shared machine's load falls on both alike: the ratio is the figure, as medians
// (ratioMedian) and as means (ratioMean).
void BM_SpawnPictureBesideLibrsvg(benchmark::State& state) {
    app::Harness h(int(state.range(0)), int(state.range(1)));
    UseBakedAssets();
    const std::string picture = SPAWN_PICTURE;
    Object::Destroy(Instantiate(PictureTemplates::ForPicture(picture)));  // picture data read once
    h.Step();
    LibrsvgSpawn rsvg;
    std::string error;
    if (!rsvg.Load(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<double> ours, theirs;
    for (auto _ : state) {
        const double t0 = ThreadCpuMs();
        GameObject* go = Instantiate(PictureTemplates::ForPicture(picture));
        const double t1 = ThreadCpuMs();
        rsvg.Render();
        const double t2 = ThreadCpuMs();
        Runtime::Current()->DestroyImmediate(go);
        ours.push_back(t1 - t0);
        theirs.push_back(t2 - t1);
        state.SetIterationTime((t2 - t0) * 1e-3);
    }
    double sumOurs = 0, sumTheirs = 0;
    for (size_t i = 0; i < ours.size(); ++i) sumOurs += ours[i], sumTheirs += theirs[i];
    const double n = double(std::max<size_t>(1, ours.size()));
    state.counters["oursMs"] = Median(ours);
    state.counters["librsvgMs"] = Median(theirs);
    state.counters["ratioMedian"] = Median(theirs) > 0 ? Median(ours) / Median(theirs) : 0;
    state.counters["ratioMean"] = sumTheirs > 0 ? (sumOurs / n) / (sumTheirs / n) : 0;
}
BENCHMARK(BM_SpawnPictureBesideLibrsvg)
    ->Args({472, 1024})
    ->Args({1080, 2340})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
#endif

}  // namespace

int main(int argc, char** argv) {
    if (const char* shot = std::getenv("PAINT_SCREENSHOT")) {
        SprayedScene s(1080, 2340, 30);
        s.demo.Painting.PaintSystemEngine->Capture(false);
        render::RenderSystem::Get().InvalidateAll();
        s.harness->Step();
        render::RenderSystem::Get().Framebuffer().ToTexture()->WritePNGFile(shot);
        // What the measuring camera sees, beside it.
        auto* paint = s.demo.Painting.PaintSystemEngine;
        auto target = render::RenderTexture::Create(50, 65);
        paint->_cameraComponent->SetTargetTexture(target);
        render::RenderSystem::Get().RenderCamera(*paint->_cameraComponent);
        paint->_cameraComponent->SetTargetTexture(nullptr);
        target->ToTexture()->WritePNGFile(std::string(shot) + ".measure.png");
        std::printf("share of the stage still unpainted: %.3f of %d\n", double(paint->VisiblePercentPicture),
                    paint->FirstPixelsCount());
        // The next stage, sprayed with a pattern.
        s.demo.AdvanceStage();
        s.harness->StepSeconds(1.2);
        s.demo.UsePattern(1);
        for (int i = 0; i < 14; ++i) {
            s.demo.SprayAt(s.demo.RandomPointInStage());
            s.harness->Step();
        }
        s.harness->StepSeconds(0.5);
        render::RenderSystem::Get().InvalidateAll();
        s.harness->Step();
        render::RenderSystem::Get().Framebuffer().ToTexture()->WritePNGFile(std::string(shot) + ".pattern.png");
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
