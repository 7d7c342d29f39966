/*
 * Turns a colour's JSON file into an asset and hands out its sprites on request. The registered
 * loader reads the text, and FromJson copies just the image paths into the slots. Get then works
 * from the cheapest source to the dearest: a sprite kept for good, one still in use elsewhere, a
 * new sprite on a texture still in use, and last the PNG file. What it finds is remembered in the
 * slot's mutable members, so these const lookups do change state.
 */
#include "game/rewards/extracolor/ExtraColor.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/io/File.h"
#include "game/rewards/extracolor/ExtraColorFile.h"

namespace Game::Rewards {

namespace {
// ImagePath returns a reference, so its answer for a bad index needs an object that outlives the
// call.
const std::string EMPTY;
}  // namespace

std::string ExtraColor::ResourceName(ExtraColorType type) { return ExtraColorFile::ResourceName(type); }

bool ExtraColor::ParseResourceName(const std::string& name, ExtraColorType& out) {
    return ExtraColorFile::ParseResourceName(name, out);
}

const std::string& ExtraColor::ImagePath(Kind kind, int index) const {
    if (index < 0 || index >= PATTERNS_COUNT) return EMPTY;
    return _images[static_cast<size_t>(kind)][static_cast<size_t>(index)].Path;
}

std::shared_ptr<engine::render::Sprite> ExtraColor::Get(Kind kind, int index) const {
    if (index < 0 || index >= PATTERNS_COUNT) {
        engine::Log::Error("Extra colour " + ResourceName(Type) + " has no pattern " + std::to_string(index));
        return nullptr;
    }
    const Slot& slot = _images[static_cast<size_t>(kind)][static_cast<size_t>(index)];
    // Filled for the spray-can images and thumbnails; a full pattern leaves it null and goes on to
    // the weak references.
    if (slot.Sprite) return slot.Sprite;
    if (auto shown = slot.Shown.lock()) return shown;
    // The sprite is gone but something still holds its texture: a new sprite on it saves a second
    // decode and shows the same pixels.
    if (auto texture = slot.ShownTexture.lock()) {
        auto sprite = engine::render::Sprite::Create(texture);
        slot.Shown = sprite;
        return sprite;
    }
    if (!slot.Damaged) {
        std::filesystem::path file = engine::Resources::Resolve(slot.Path + ".png");
        std::string error;
        std::shared_ptr<engine::render::Texture2D> texture;
        if (!file.empty()) texture = engine::render::Texture2D::LoadPNGFile(file.string(), &error);
        std::error_code ec;
        // Tells an absent file from one that is there but cannot be decoded. The first stays open
        // for another try, the second is given up below. The error_code overload keeps a failing
        // check from throwing.
        if (!texture && !file.empty() && !std::filesystem::exists(file, ec)) {
            // Not there (yet): the web build fetches the large images after the start. It
            // is looked for again when asked for again; the line is written once.
            if (!slot.ReportedMissing)
                engine::Log::Warning("Extra colour image " + slot.Path + " is not there (yet); shown without it");
            slot.ReportedMissing = true;
            return nullptr;
        }
        if (!texture) {
            // Later calls skip the loading block and return null at the end, so a bad file is
            // decoded and logged once per loaded asset.
            slot.Damaged = true;
            engine::Log::Error("Extra colour image " + slot.Path + " could not be loaded" +
                               (error.empty() ? std::string() : ": " + error));
            return nullptr;
        }
        auto sprite = engine::render::Sprite::Create(texture);
        // The small images get a strong reference here. A full pattern is stored through weak ones
        // below, so its memory is freed when its last user lets go.
        if (kind != Kind::Pattern) return slot.Sprite = sprite;
        slot.Shown = sprite;
        slot.ShownTexture = texture;
        return sprite;
    }
    return nullptr;
}

std::shared_ptr<ExtraColor> ExtraColor::FromJson(std::string_view fileName, std::string_view text, std::string& error) {
    ExtraColorFile file;
    if (!ExtraColorFile::Parse(fileName, text, file, error)) return nullptr;
    auto asset = std::make_shared<ExtraColor>();
    asset->Type = file.Type;
    // Get indexes by the numeric value of Kind, so that enum and ExtraColorFile::KINDS must keep
    // the same order: 0 patterns, 1 spray patterns, 2 mini patterns.
    for (size_t k = 0; k < file.Images.size(); ++k)
        for (size_t i = 0; i < ExtraColorFile::PATTERNS_COUNT; ++i) asset->_images[k][i].Path = file.Images[k][i];
    return asset;
}

void ExtraColor::RegisterResourceLoader() {
    engine::Resources::RegisterLoader<ExtraColor>(
        [](const std::filesystem::path& root, const std::string& path) -> std::shared_ptr<ExtraColor> {
            // The resource path comes without an extension: "Game/ExtraColor/Black" reads
            // "Game/ExtraColor/Black.json" under the root.
            const std::string fileName = path + ".json";
            std::string text, error;
            if (!engine::io::File::ReadAll(root / fileName, text, &error, MAX_FILE_BYTES)) {
                // A colour never baked is simply absent; a damaged one is a content fault.
                if (std::filesystem::exists(root / fileName))
                    engine::Log::Error("Extra colour file " + fileName + " is not an extra colour: " + error);
                return nullptr;
            }
            auto asset = FromJson(fileName, text, error);
            if (!asset) engine::Log::Error("Extra colour file " + fileName + " is not an extra colour: " + error);
            return asset;
        });
}

}  // namespace Game::Rewards
