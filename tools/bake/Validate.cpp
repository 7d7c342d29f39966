/*
 * Checks a baked folder from the files on disk and gathers the faults as lines of text. Validate
 * goes through both level orders with their pictures, then the colour families' images, the sounds
 * and finally the manifest's hashes. A file that cannot be read or parsed adds a line and is
 * skipped, so one run can report faults from many files. Image results stay in the validator under
 * a hash of their bytes, which makes repeated runs on the same object cheaper.
 */
#include "tools/bake/Validate.h"

#include <set>

#include <nlohmann/json.hpp>

#include "tools/bake/Files.h"
#include "tools/bake/Palette.h"
#include "tools/bake/Pictures.h"
#include "tools/bake/SoundCheck.h"

namespace bake {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// On failure exactly one line is added and false returned, so callers just skip the file without
// reporting it again.
bool Load(const fs::path& root, const std::string& rel, json& out, std::vector<std::string>& errors) {
    std::string text;
    if (!ReadText(root / rel, text)) return (errors.push_back(rel + ": missing"), false);
    try {
        out = json::parse(text);
    } catch (const std::exception& e) {
        return (errors.push_back(rel + ": " + e.what()), false);
    }
    return true;
}

}  // namespace

std::vector<std::string> ValidateSounds(const fs::path& root) {
    std::vector<std::string> errors;
    json index;
    if (!Load(root, "Audio/Sounds.json", index, errors)) return errors;
    auto read = [&](const std::string& name, std::vector<float>& pcm) {
        Bytes b;
        std::string why;
        std::string rel = "Audio/" + name + ".wav";
        if (!ReadFile(root / rel, b)) return (errors.push_back(rel + ": missing"), false);
        if (!DecodeWav(b, pcm, why)) return (errors.push_back(rel + ": " + why), false);
        return true;
    };
    std::vector<float> music;
    // Without the music there is no level to compare with, so no other sound is checked.
    if (!index.contains(MUSIC_NAME)) return {"Audio/Sounds.json: no " + std::string(MUSIC_NAME)};
    if (!read(MUSIC_NAME, music)) return errors;
    // Measured from the decoded file, not taken from the recipe, so the comparison is between the
    // sounds as written.
    double musicDb = SoundLevelDb(music, true);
    // The index includes the music, which is therefore checked here too, against its own level.
    // Only sounds listed in the index are looked at.
    for (auto& [name, info] : index.items()) {
        std::vector<float> pcm;
        if (!read(name, pcm)) continue;
        for (const std::string& e : CheckSound(name, pcm, info.value("Loop", false), musicDb))
            errors.push_back("Audio/" + e);
    }
    return errors;
}

void AssetValidator::CheckImage(const fs::path& root, const std::string& rel, int w, int h,
                                std::vector<std::string>& errors) {
    Bytes b;
    if (!ReadFile(root / rel, b)) return errors.push_back(rel + ": missing");
    // The required size is part of the key because the same bytes can pass at one size and fail at
    // another.
    const std::string key = Sha256Hex(b) + " " + std::to_string(w) + "x" + std::to_string(h);
    auto known = _imageFaults.find(key);
    if (known == _imageFaults.end()) {
        std::vector<std::string> faults;
        engine::vector::PixelBuffer px;
        std::string why;
        if (!DecodePng(b, px, why)) {
            faults.push_back(why);
        } else {
            // A width of 0 switches off the check of both dimensions.
            if (w > 0 && (px.Width != w || px.Height != h))
                faults.push_back(std::to_string(px.Width) + "x" + std::to_string(px.Height) + " instead of " +
                                 std::to_string(w) + "x" + std::to_string(h));
            // Four bytes per pixel. Only fully opaque pixels are tested, and the scan stops at the
            // first hit, so an image gets at most one such line.
            for (size_t i = 0; i < px.Pixels.size(); i += 4) {
                // Compare the colour as it would show composited opaque.
                if (px.Pixels[i + 3] == 255 &&
                    InPureGreenTolerance({px.Pixels[i], px.Pixels[i + 1], px.Pixels[i + 2], 255})) {
                    faults.push_back("pixel " + std::to_string(i / 4) + " lies in the pure-green tolerance");
                    break;
                }
            }
        }
        // Kept without the file name, which is added below: two files with the same bytes share
        // one entry, yet each is reported under its own name. An image with no faults is stored as
        // an empty list, so it is not decoded again either.
        known = _imageFaults.emplace(key, std::move(faults)).first;
    }
    for (const std::string& f : known->second) errors.push_back(rel + ": " + f);
}

std::vector<std::string> ValidateAssets(const fs::path& root, const PaintSurfaces& surfaces) {
    // The validator lives for this call only, so its stored results help just with images that
    // repeat within the folder.
    return AssetValidator(surfaces).Validate(root);
}

std::vector<std::string> AssetValidator::Validate(const fs::path& root) {
    const PaintSurfaces& surfaces = _surfaces;
    std::vector<std::string> errors;
    const int COUNT = 173;
    for (int k = 0; k < 2; ++k) {
        std::string folder = "Game/Levels_" + std::to_string(k) + "/";
        std::vector<Picture> pictures(COUNT);
        std::vector<std::string> next(COUNT);
        std::set<std::string> seen;
        // Cleared when a level or its picture could not be read in full; the comparison of
        // neighbouring levels further down needs all of them.
        bool complete = true;
        for (const auto& e : fs::directory_iterator(root / folder)) {
            std::string n = e.path().stem().string();
            // Accepts "Level_0" and "Level_172" but not "Level_07" or "Level_173". The digit and
            // length tests must stay ahead of std::stoi, which throws on text without a number or
            // on one too large for an int.
            bool ok = n.rfind("Level_", 0) == 0 && n.size() > 6 &&
                      n.find_first_not_of("0123456789", 6) == std::string::npos && n.size() < 10 &&
                      std::stoi(n.substr(6)) < COUNT && (n.size() == 7 || n[6] != '0');
            if (!ok) errors.push_back(folder + e.path().filename().string() + ": not a level of index 0..172");
        }
        for (int i = 0; i < COUNT; ++i) {
            std::string rel = folder + "Level_" + std::to_string(i) + ".json";
            json level, pic;
            if (!Load(root, rel, level, errors)) {
                complete = false;
                continue;
            }
            try {
                if (level.at("Index").get<int>() != i) errors.push_back(rel + ": Index does not match the name");
                std::string picRel = level.at("Picture").get<std::string>();
                next[static_cast<size_t>(i)] = level.at("NextLevelFirstStageExtraColorType").get<std::string>();
                // `seen` starts empty for each order, so a picture may appear once in both orders
                // but not twice in one.
                if (!seen.insert(picRel).second)
                    errors.push_back(rel + ": picture " + picRel + " appears twice in this order");
                if (!Load(root, picRel + ".json", pic, errors)) {
                    complete = false;
                    continue;
                }
                std::string why;
                Picture& p = pictures[static_cast<size_t>(i)];
                if (!PictureFromJson(pic, p, why)) {
                    errors.push_back(picRel + ".json: " + why);
                    complete = false;
                    continue;
                }
                if (p.Stages.empty()) errors.push_back(picRel + ".json: no stages");
                for (size_t s = 0; s < p.Stages.size(); ++s) {
                    const Stage& st = p.Stages[s];
                    std::string where = picRel + ".json stage " + std::to_string(s);
                    int cells = GridCoverage(st.Shapes);
                    if (cells < MIN_STAGE_PIXELS)
                        errors.push_back(where + ": covers " + std::to_string(cells) +
                                         " cells of the 50 x 65 grid, fewer than 20");
                    if (InPureGreenTolerance(st.Color))
                        errors.push_back(where + ": colour in the pure-green tolerance");
                    // Only the harder of the two surfaces matters: if the colour shows well enough
                    // there, it does on the other as well.
                    if (Contrast c = WeakestContrast(st.Color, surfaces); c.DeltaE < VISIBLE_DELTA_E)
                        errors.push_back(where + ": colour hardly shows on the " + c.Surface);
                    // Stage 0 has no predecessor and is skipped.
                    if (s > 0 && DeltaE(st.Color, p.Stages[s - 1].Color) < 10)
                        errors.push_back(where + ": colour hardly differs from the stage before");
                }
            } catch (const std::exception& e) {
                errors.push_back(rel + ": " + e.what());
                complete = false;
            }
        }
        // Moves on to the other order. With levels unread, the comparison would report wrong
        // neighbours that merely follow from faults already listed.
        if (!complete) continue;
        for (int i = 0; i < COUNT; ++i) {
            // The order is circular: level 172 must announce the first colour family of level 0.
            const Picture& n = pictures[static_cast<size_t>((i + 1) % COUNT)];
            // A picture without stages has been reported above and has no first colour to compare.
            if (n.Stages.empty()) continue;
            std::string want = FAMILY_NAMES[static_cast<size_t>(n.Stages[0].Family)];
            if (next[static_cast<size_t>(i)] != want)
                errors.push_back(folder + "Level_" + std::to_string(i) +
                                 ".json: NextLevelFirstStageExtraColorType is " + next[static_cast<size_t>(i)] +
                                 ", the next level starts with " + want);
        }
    }

    for (const char* name : FAMILY_NAMES) {
        std::string rel = std::string("Game/ExtraColor/") + name + ".json";
        json ec;
        if (!Load(root, rel, ec, errors)) continue;
        try {
            if (ec.at("Type").get<std::string>() != name) errors.push_back(rel + ": Type is not " + std::string(name));
            for (const char* kind : {"Patterns", "SprayPatterns", "MiniPatterns"}) {
                const json& list = ec.at(kind);
                if (list.size() != 4) errors.push_back(rel + ": " + kind + " must hold 4 images");
                for (const json& img : list) {
                    // `kind` is a plain character pointer, so it is made a string to compare text
                    // rather than addresses. Only "Patterns" must have the full canvas size; the
                    // other two kinds may be any size.
                    bool full = std::string(kind) == "Patterns";
                    CheckImage(root, img.get<std::string>() + ".png", full ? PATTERN_WIDTH : 0,
                               full ? PATTERN_HEIGHT : 0, errors);
                }
            }
        } catch (const std::exception& e) {
            errors.push_back(rel + ": " + e.what());
        }
    }

    for (std::string& e : ValidateSounds(root)) errors.push_back(std::move(e));

    json manifest;
    if (Load(root, "Manifest.json", manifest, errors)) {
        // Goes from the manifest to the files, so it finds files that are missing or altered but
        // not extra ones that the manifest does not list.
        for (auto& [file, hash] : manifest.at("Files").items()) {
            Bytes b;
            if (!ReadFile(root / file, b))
                errors.push_back(file + ": listed in the manifest but missing");
            else if (Sha256Hex(b) != hash.get<std::string>())
                errors.push_back(file + ": changed since it was baked");
        }
    }
    return errors;
}

}  // namespace bake
