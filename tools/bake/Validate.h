#pragma once
// Checks a baked resource folder as the game will read it; every fault is one line
// naming the file.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tools/bake/Surfaces.h"

namespace bake {

inline constexpr int PATTERN_WIDTH = 1071, PATTERN_HEIGHT = 1392;  // the canvas at 100 px per unit

// `surfaces`: what the stages' paint must show on.
std::vector<std::string> ValidateAssets(const std::filesystem::path& root, const PaintSurfaces& surfaces);

// The same checks, for a folder validated more than once: what an image was found to be
// is kept by the image's bytes, so a folder validated again decodes only the images that
// changed (decoding the twelve full-size patterns is most of a validation).
class AssetValidator {
public:
    explicit AssetValidator(const PaintSurfaces& surfaces) : _surfaces(surfaces) {}
    std::vector<std::string> Validate(const std::filesystem::path& root);

private:
    // The faults of the image `rel` (each line naming it), w x h its required size (0: any).
    void CheckImage(const std::filesystem::path& root, const std::string& rel, int w, int h,
                    std::vector<std::string>& errors);

    PaintSurfaces _surfaces;
    // By the SHA-256 of an image's bytes and the size asked: the faults, less the file's name.
    std::map<std::string, std::vector<std::string>> _imageFaults;
};
// The sounds of Audio/Sounds.json against the limits of SoundCheck.h (part of the above).
std::vector<std::string> ValidateSounds(const std::filesystem::path& root);

}  // namespace bake
