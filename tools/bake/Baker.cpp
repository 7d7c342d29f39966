/*
 * Turns the content folder into the game's asset folder: JSON settings and SVG drawings become
 * picture and level files, while fonts and layouts are copied across. Bake drives everything: it
 * hashes the inputs, stops early if the stamp of the last good bake still matches, and otherwise
 * loads the content, writes the outputs, clears leftovers and validates the result. LoadContent
 * does the reading and checking, and its Content feeds the level writer and the validator. Outputs
 * go through one OutputFolder, whose record of written files becomes the manifest and decides
 * which old files are leftovers. The stamp has to be written last, since its presence vouches for
 * the whole folder.
 */
#include "tools/bake/Baker.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <set>

#include <nlohmann/json.hpp>

#include "tools/bake/Art.h"
#include "tools/bake/ExtraColors.h"
#include "tools/bake/Files.h"
#include "tools/bake/Sounds.h"
#include "tools/bake/Validate.h"

namespace bake {

namespace fs = std::filesystem;
using nlohmann::json;

BakeOptions DefaultOptions(const fs::path& repository) {
    BakeOptions o;
    o.Content = repository / "content";
    o.Art = repository / "content" / "node_modules" / "@twemoji" / "svg";
    o.Out = repository / "build" / "assets";
    return o;
}

namespace {

// Returns false with the file's path in the error for both an unreadable file and bad JSON. The
// value in out changes only when parsing succeeds.
bool ReadJson(const fs::path& file, json& out, std::string& error) {
    std::string text;
    if (!ReadText(file, text)) return (error = file.string() + ": cannot read", false);
    try {
        out = json::parse(text);
    } catch (const std::exception& e) {
        return (error = file.string() + ": " + e.what(), false);
    }
    return true;
}

}  // namespace

// Builds into a local Content and moves it to out at the end, so most failures leave out
// untouched. The exception is a failed level order, which still hands over the pictures and the
// rejection list.
bool LoadContent(const BakeOptions& options, Content& out, std::string& error) {
    Content c;
    json colors, levels, pictures;
    if (!ReadJson(options.Content / "colors.json", colors, error) ||
        !ReadJson(options.Content / "levels.json", levels, error) ||
        !ReadJson(options.Content / "pictures.json", pictures, error))
        return false;
    // A missing key or a wrong type throws from at() or get(), and the catch below turns it into
    // an ordinary error message.
    try {
        const auto& fams = colors.at("families");
        if (fams.size() != FAMILY_NAMES.size()) return (error = "colors.json: expected 12 families", false);
        // Order matters here, not just the set of names: a stage stores its family as a number,
        // and WriteLevels uses that number as an index into FAMILY_NAMES.
        for (size_t i = 0; i < fams.size(); ++i) {
            std::string name = fams[i].at("name").get<std::string>();
            if (name != FAMILY_NAMES[i])
                return (error = "colors.json: family " + std::to_string(i) + " must be " + FAMILY_NAMES[i] + ", not " +
                                name,
                        false);
            c.Families.push_back({name, Hex(fams[i].at("reference").get<std::string>().c_str())});
        }
        c.Plan.Count = levels.at("count").get<int>();
        c.Plan.EasyCount = levels.at("easyCount").get<int>();
        c.Plan.EasyMaxStages = levels.at("easyMaxStages").get<int>();
        c.Plan.EasyMinPixels = levels.at("easyMinPixels").get<int>();
        c.Plan.EasyMinChroma = levels.at("easyMinChroma").get<double>();
        for (int k = 0; k < 2; ++k) {
            const json& o = levels.at(k == 0 ? "order0" : "order1");
            c.Plan.Orders[k].Tutorial = o.at("tutorial").get<std::string>();
            c.Plan.Orders[k].ShuffleBand = o.at("shuffleBand").get<int>();
            c.Plan.Orders[k].Seed = o.at("seed").get<uint64_t>();
        }
    } catch (const std::exception& e) {
        return (error = std::string("content: ") + e.what(), false);
    }

    if (!LoadPaintSurfaces(options.Content, c.Surfaces, error)) return false;
    PictureRules rules;
    rules.Surfaces = c.Surfaces;
    std::set<std::string> names, arts;
    for (const json& p : pictures.at("pictures")) {
        std::string name = p.at("name").get<std::string>(), art = p.at("art").get<std::string>();
        // Names become output file names, so a repeat would overwrite another picture's JSON.
        // Rejected pictures count too, because the check runs before the picture is built.
        if (!names.insert(name).second)
            return (error = "pictures.json: picture name " + name + " appears twice", false);
        if (!arts.insert(art).second) return (error = "pictures.json: art " + art + " appears twice", false);
        engine::vector::SvgDocument doc;
        std::string why;
        // A candidate whose file cannot be read is bad input, not a picture to skip quietly.
        if (!engine::vector::LoadSvgFile(options.Art / (art + ".svg"), doc, why))
            return (error = "picture " + name + ": " + why, false);
        Picture pic;
        // A drawing that loads but breaks the picture rules is dropped with its reason, and the
        // bake goes on. Positions in c.Pictures can therefore differ from those in pictures.json;
        // the level orders index c.Pictures.
        if (!BuildPicture(doc, name, art, c.Families, rules, pic, why)) {
            c.Rejected.push_back(name + " (" + art + ".svg): " + why);
            continue;
        }
        c.Pictures.push_back(std::move(pic));
    }
    // Order 0 must be arranged first, because its result is an input to order 1.
    if (!ArrangeOrder(c.Pictures, c.Plan, 0, {}, c.Orders[0], error) ||
        !ArrangeOrder(c.Pictures, c.Plan, 1, c.Orders[0], c.Orders[1], error)) {
        error = "levels.json: " + error;
        out = std::move(c);  // what was built, for reports
        return false;
    }
    out = std::move(c);
    return true;
}

namespace {

// Screen and scene layout values (content/layout/*.json) go to Layout/ unchanged, so a
// designer's tuning reaches the game without a rebuild of the code.
std::vector<fs::path> LayoutFiles(const BakeOptions& options) {
    std::vector<fs::path> files;
    std::error_code ec;
    fs::path dir = options.Content / "layout";
    // The layout folder is optional: without it the list is empty and nothing is copied or hashed.
    if (!fs::is_directory(dir, ec)) return files;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

bool CopyLayouts(OutputFolder& out, const BakeOptions& options, std::vector<std::string>& errors) {
    for (const fs::path& f : LayoutFiles(options)) {
        // The parsed value is thrown away. Parsing only stops malformed JSON from reaching the
        // game; the bytes written are those of the source file.
        json parsed;
        std::string error;
        if (!ReadJson(f, parsed, error)) {
            errors.push_back(error);
            return false;
        }
        Bytes b;
        ReadFile(f, b);
        out.Write("Layout/" + f.filename().string(), b);
    }
    return true;
}

// Everything the bake reads, hashed: a changed input (or a rebuilt baker) re-bakes.
std::string InputsHash(const BakeOptions& options, std::string& error) {
    std::string all = std::string("baker ") + BAKER_VERSION + "\n";
    Bytes self;
    // Where /proc is not available this line is left out of the hash, and only BAKER_VERSION
    // stands for the baker's own code.
    if (ReadFile("/proc/self/exe", self)) all += "exe " + Sha256Hex(self) + "\n";
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(options.Content))
        if (e.is_regular_file()) files.push_back(e.path());
    for (const fs::path& f : LayoutFiles(options)) files.push_back(f);
    // Directory iteration has no fixed order, so without sorting the same inputs could hash
    // differently. Art and fonts are added afterwards in the order their JSON lists them.
    std::sort(files.begin(), files.end());
    json pictures;
    if (ReadJson(options.Content / "pictures.json", pictures, error))
        for (const json& p : pictures.at("pictures"))
            files.push_back(options.Art / (p.at("art").get<std::string>() + ".svg"));
    json fonts;
    if (ReadJson(options.Content / "fonts.json", fonts, error))
        for (const json& f : fonts.at("fonts")) files.push_back(f.at("source").get<std::string>());
    for (const fs::path& f : files) {
        Bytes b;
        // An unreadable file still adds a line, so the hash changes once that file appears.
        all += f.filename().string() + " " + (ReadFile(f, b) ? Sha256Hex(b) : std::string("missing")) + "\n";
    }
    return Sha256Hex(all.data(), all.size());
}

void WriteLevels(OutputFolder& out, const Content& c) {
    for (const Picture& p : c.Pictures) out.WriteJson("Game/Pictures/" + p.Name + ".json", PictureToJson(p));
    for (int k = 0; k < 2; ++k) {
        const std::vector<int>& order = c.Orders[k];
        for (size_t i = 0; i < order.size(); ++i) {
            const Picture& p = c.Pictures[static_cast<size_t>(order[i])];
            // The last level wraps to the first: with 3 levels, i = 2 gives (2 + 1) % 3 = 0. An
            // empty order never enters the loop, so the modulo cannot divide by zero.
            const Picture& next = c.Pictures[static_cast<size_t>(order[(i + 1) % order.size()])];
            json level = {
                {"Index", i},
                {"Picture", "Game/Pictures/" + p.Name},
                {"StageCount", p.Stages.size()},
                {"NextLevelFirstStageExtraColorType", FAMILY_NAMES[static_cast<size_t>(next.Stages[0].Family)]}};
            out.WriteJson("Game/Levels_" + std::to_string(k) + "/Level_" + std::to_string(i) + ".json", level);
        }
    }
}

bool CopyFonts(OutputFolder& out, const BakeOptions& options, std::vector<std::string>& errors) {
    json fonts;
    std::string error;
    if (!ReadJson(options.Content / "fonts.json", fonts, error)) return (errors.push_back(error), false);
    for (const json& f : fonts.at("fonts")) {
        Bytes b;
        std::string src = f.at("source").get<std::string>();
        // The source path is used as written in fonts.json, not joined to the content folder. An
        // empty file is treated like a missing one.
        if (!ReadFile(src, b) || b.empty()) {
            errors.push_back("font " + src + " is missing: install the Debian package " +
                             f.at("package").get<std::string>());
            return false;
        }
        out.Write(f.at("target").get<std::string>(), b);
    }
    return true;
}

}  // namespace

BakeResult Bake(const BakeOptions& options) {
    BakeResult r;
    std::string error;
    std::string inputs = InputsHash(options, error);
    fs::path stampFile = options.Out / ".bake-stamp";
    fs::path manifestFile = options.Out / "Manifest.json";
    if (!options.Force) {
        std::string stamp;
        json manifest;
        if (ReadText(stampFile, stamp) && stamp == inputs + "\n" && ReadJson(manifestFile, manifest, error)) {
            bool complete = true;
            // Only existence is tested; the hashes are copied into the result, not compared with
            // the files. Use Force to replace an output that was edited by hand.
            for (auto& [file, hash] : manifest.at("Files").items()) {
                if (!fs::exists(options.Out / file)) complete = false;
                r.Manifest[file] = hash.get<std::string>();
            }
            if (complete) {
                r.Ok = r.Skipped = true;
                return r;
            }
            r.Manifest.clear();
        }
    }
    // Hashing or reading the old manifest may have left a message here that is no reason to fail
    // the bake.
    error.clear();
    Content content;
    if (!LoadContent(options, content, error)) {
        r.Errors.push_back(error);
        r.Rejected = content.Rejected;
        return r;
    }
    r.Rejected = content.Rejected;
    fs::create_directories(options.Out);
    // Dropping the stamp before the first write means that an interrupted or failed bake cannot be
    // mistaken for a finished one; the next run starts over.
    fs::remove(stampFile);
    OutputFolder out(options.Out);
    try {
        WriteLevels(out, content);
        BakeExtraColors(out, options.Content);
        BakeArt(out, options.Content);
        BakeSounds(out, options.Content);
        // This single file goes to Game/Layout.json and is required, unlike the files of the
        // layout folder, which go to Layout/.
        Bytes layout;
        if (!ReadFile(options.Content / "layout.json", layout))
            throw std::runtime_error("content/layout.json: cannot read");
        out.Write("Game/Layout.json", layout);
    } catch (const std::exception& e) {
        r.Errors.push_back(e.what());
        return r;
    }
    if (!CopyFonts(out, options, r.Errors)) return r;
    if (!CopyLayouts(out, options, r.Errors)) return r;

    // Files of an earlier bake that this one did not write would be stale content.
    json old;
    std::string ignored;
    // This has to run before the new manifest replaces the old one. On a first bake there is no
    // manifest, the read fails and nothing is removed.
    if (ReadJson(manifestFile, old, ignored) && old.contains("Files"))
        for (auto& [file, hash] : old["Files"].items())
            if (!out.Manifest().count(file)) fs::remove(options.Out / file);

    json manifest = {{"BakerVersion", BAKER_VERSION}, {"Files", out.Manifest()}};
    r.Manifest = out.Manifest();
    // The file list was taken before this write, so Manifest.json does not list itself.
    OutputFolder(options.Out).WriteJson("Manifest.json", manifest);
    // Validation looks at the folder after leftovers are gone. If it finds errors the files stay
    // on disk, but without a stamp.
    r.Errors = ValidateAssets(options.Out, content.Surfaces);
    if (!r.Errors.empty()) return r;
    // The trailing newline is part of the comparison at the top of Bake, so both places must
    // change together.
    std::ofstream(stampFile) << inputs << "\n";
    r.Ok = true;
    return r;
}

}  // namespace bake
