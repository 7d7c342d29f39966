#pragma once
// A rendered screen against its reference PNG: both at a quarter of the screen's size
// (box filtered, so one-pass compositing noise averages out), compared pixel by pixel.
// STENCIL_UPDATE_GOLDENS=1 writes the references that are missing or no longer match.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"

namespace golden_test {

struct Verdict {
    bool Ok = false;
    std::string Message;
};

class GoldenImage {
public:
    static constexpr int SCALE = 4;
    // A pixel differs when one of its channels is off by more than this (of 255) ...
    static constexpr int CHANNEL_TOLERANCE = 12;
    // ... and a screen differs when more than this share of its pixels does.
    static constexpr double SHARE_TOLERANCE = 0.001;

    // The framebuffer box-filtered to a quarter, opaque.
    static std::shared_ptr<engine::render::Texture2D> Reduce(const engine::render::RenderTexture& frame);
    // Compares `reduced` with the reference `file` (when updating, writes it if it is
    // missing or differs); on a difference writes the render and a difference map to `lookDir`.
    static Verdict Check(const engine::render::Texture2D& reduced, const std::filesystem::path& file,
                         const std::filesystem::path& lookDir);
    static bool Updating();
};

}  // namespace golden_test
