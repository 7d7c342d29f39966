/*
 * Checks two ways in which rendered pixels leave the engine. A component on a camera reads its
 * target texture from the after-render callback, and a headless app run writes a frame to a PNG,
 * which is loaded again and checked for size and colour. Both paths use solid background colours,
 * so one sampled pixel is enough to tell the outcome.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/app/App.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture2D.h"
#include "RenderFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace rendertest {

// Records what the active target shows while its camera's after-render runs.
class ReadBack : public Component, public IPostRenderHandler {
public:
    Color32 seen{};
    int calls = 0;
    void OnPostRender(Camera& camera) override {
        ++calls;
        EXPECT_EQ(RenderTexture::Active(), camera.TargetTexture().get());
        seen = RenderTexture::Active()->GetPixel32(0, 0);
    }
};

TEST_F(RenderTest, PostRenderHandlersOnTheCameraSeeItsTargetActive) {
    Camera* cam = MakeCamera(8, 8, 0xFFFFFFFFu, Color(0, 0, 1, 1));
    auto* handler = cam->GetGameObject()->AddComponent<ReadBack>();
    cam->Render();
    // Without this count, a handler that never ran would show up only as a wrong colour in seen.
    EXPECT_EQ(handler->calls, 1);
    EXPECT_EQ(handler->seen, (Color32{0, 0, 255, 255}));
    EXPECT_NE(RenderTexture::Active(), cam->TargetTexture().get());  // restored afterwards
}

TEST(AppScreenshotTest, WritesTheFramebufferAsPngAtTheAskedFrame) {
    // The process id keeps test processes running at the same time out of each other's directory.
    auto dir = std::filesystem::temp_directory_path() / ("stencil_render_shot-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    Runtime::RegisterScene("ScreenshotTest", [](Runtime&) {
        auto* go = GameObject::Create("Camera");
        auto* cam = go->AddComponent<Camera>();
        // Red until frame 2, green from frame 3 on.
        cam->backgroundColor = Color::Red();
        cam->AfterRender.Add([](Camera& c) {
            if (Time::FrameCount() >= 3) c.backgroundColor = Color::Green();
        });
    });
    const std::string file = (dir / "shot.png").string();
    // The 12 entries must match the count given to ParseOptions, as no null ends the array.
    const char* argv[] = {"stencil",      "--headless", "--size",     "24x40", "--frames",    "6",
                          "--screenshot", file.c_str(), "--at-frame", "4",     "--log-level", "none"};
    std::string error;
    bool help = false;
    auto options = app::ParseOptions(12, argv, error, help);
    ASSERT_TRUE(options) << error;
    {
        // The inner scope destroys the app before its output is read.
        app::App a(*options);
        ASSERT_TRUE(a.Init(error)) << error;
        EXPECT_EQ(a.Run("ScreenshotTest"), 0);
    }
    Log::SetMinimumLevel(LogLevel::Info);  // the run set it for the whole process
    auto shot = Texture2D::LoadPNGFile(file);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->Width(), 24);
    EXPECT_EQ(shot->Height(), 40);
    // The middle of the 24 x 40 image; a shot taken too early would be red here.
    EXPECT_EQ(shot->GetPixel32(12, 20), (Color32{0, 255, 0, 255}));
    std::filesystem::remove_all(dir);
}

}  // namespace rendertest
