#pragma once
// One extra colour's asset: its type and, per pattern index (0-3), the full pattern laid
// over a stage, the spray-can image of the reward animations and the strip's thumbnail.
// Read from "Game/ExtraColor/<Name>.json", which lists the images by resource path. The
// images are decoded when first asked for, so a lookup that only wants thumbnails never
// decodes the full-size patterns. A full-size pattern (a few MB at art resolution) is held
// only while something shows it and decoded again when asked for after that; the small
// spray-can images and thumbnails stay once decoded.
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/Sprite.h"
#include "game/persistence/ExtraColorTypes.h"

namespace Game::Rewards {

class ExtraColor {
public:
    static constexpr int PATTERNS_COUNT = 4;
    static constexpr size_t MAX_FILE_BYTES = 64 * 1024;

    enum class Kind { Pattern, SprayPattern, MiniPattern };

    ExtraColorType Type = ExtraColorType::Null;

    // Element `index` of Patterns, SprayPatterns or MiniPatterns; null (with an error
    // line) for an index outside 0-3 or an image that is missing or damaged. A missing
    // image is looked for again at the next call (the web build fetches the large ones
    // after the start).
    std::shared_ptr<engine::render::Sprite> Get(Kind kind, int index) const;
    std::shared_ptr<engine::render::Sprite> Pattern(int index) const { return Get(Kind::Pattern, index); }
    std::shared_ptr<engine::render::Sprite> SprayPattern(int index) const { return Get(Kind::SprayPattern, index); }
    std::shared_ptr<engine::render::Sprite> MiniPattern(int index) const { return Get(Kind::MiniPattern, index); }
    const std::string& ImagePath(Kind kind, int index) const;

    // Null with `error` set (naming the file and the field) when the text is not an
    // extra-colour asset.
    static std::shared_ptr<ExtraColor> FromJson(std::string_view fileName, std::string_view text, std::string& error);
    // Registers the resource loader of ExtraColor (idempotent).
    static void RegisterResourceLoader();

    // The resource name of a real colour ("Black" ... "White"); empty for Null.
    static std::string ResourceName(ExtraColorType type);
    static bool ParseResourceName(const std::string& name, ExtraColorType& out);

private:
    struct Slot {
        std::string Path;
        mutable std::shared_ptr<engine::render::Sprite> Sprite;  // kept: small images
        // A full pattern's, while its sprite or texture is in use (a stage, the won pattern's
        // square made on its texture): asked for again meanwhile, the same pixels.
        mutable std::weak_ptr<engine::render::Sprite> Shown;
        mutable std::weak_ptr<engine::render::Texture2D> ShownTexture;
        mutable bool Damaged = false;          // found damaged: not looked at again
        mutable bool ReportedMissing = false;  // absent so far (logged once; looked for again)
    };
    std::array<std::array<Slot, PATTERNS_COUNT>, 3> _images;
};

}  // namespace Game::Rewards
