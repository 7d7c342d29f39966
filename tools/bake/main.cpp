// bake: turns content/ and the pinned art package into the game's resource folder.
//   bake [--out DIR] [--force] [--content DIR] [--art DIR]
//   bake --contact-sheet FILE.png      every picture of both orders, finished
//   bake --level N [--order K] [--file FILE.png]   one level's stages side by side
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "tools/bake/Baker.h"
#include "tools/bake/Files.h"
#include "tools/bake/Sheets.h"

namespace fs = std::filesystem;

namespace {

// Turns command-line arguments into one set of options, then either renders preview sheets or runs
// the bake. Defaults come from a source root sought upwards from the working directory first, then
// from the executable's folder, and arguments overwrite them in the order given. A preview request
// loads the content itself and returns before the bake is reached. The exit code is 1 when loading
// for a preview or baking fails, and 2 for bad arguments.
fs::path RepositoryRoot() {
    // The baker lives in <repo>/build*/tools/bake/; the source tree is found from the
    // working directory or the executable's location.
    for (fs::path p : {fs::current_path(), fs::canonical("/proc/self/exe").parent_path()})
        for (; !p.empty() && p != p.root_path(); p = p.parent_path())
            if (fs::exists(p / "content" / "pictures.json")) return p;
    // With no content folder found on either walk, the defaults hang off the working directory;
    // --content and --art can still replace them.
    return fs::current_path();
}

int Usage() {
    std::cerr << "usage: bake [--out DIR] [--force] [--content DIR] [--art DIR] [--contact-sheet FILE.png] "
                 "[--level N [--order K] [--file FILE.png]]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bake::BakeOptions options = bake::DefaultOptions(RepositoryRoot());
    std::string contactSheet, levelFile;
    int level = -1, order = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the option's value by advancing i, so the loop's own ++i then lands on the next
        // option: for "--level 3 --order 1", i goes from 1 to 2 here and to 3 in the loop. A
        // missing value throws into the catch below, as does a number std::stoi cannot parse.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::invalid_argument(a + " needs a value");
            return argv[++i];
        };
        try {
            if (a == "--out")
                options.Out = value();
            else if (a == "--content")
                options.Content = value();
            else if (a == "--art")
                options.Art = value();
            else if (a == "--force")
                options.Force = true;
            else if (a == "--verbose")
                options.Verbose = true;
            else if (a == "--contact-sheet")
                contactSheet = value();
            else if (a == "--level")
                level = std::stoi(value());
            else if (a == "--order")
                order = std::stoi(value());
            else if (a == "--file")
                levelFile = value();
            else
                return Usage();
        } catch (const std::exception& e) {
            std::cerr << "bake: " << e.what() << "\n";
            return Usage();
        }
    }
    // Level starts at -1, so level 0 counts as a request while --order alone still leads to a
    // normal bake. Both sheets can be made in one run.
    if (!contactSheet.empty() || level >= 0) {
        bake::Content content;
        std::string error;
        if (!bake::LoadContent(options, content, error)) {
            std::cerr << "bake: " << error << "\n";
            return 1;
        }
        if (!contactSheet.empty()) {
            // A bare file name has an empty parent path; making it absolute first yields the
            // working directory.
            bake::OutputFolder(fs::absolute(contactSheet).parent_path())
                .WritePng(fs::path(contactSheet).filename().string(), bake::ContactSheet(content));
            std::cout << "bake: contact sheet " << contactSheet << "\n";
        }
        if (level >= 0) {
            // The order comes first: order 1, level 12 gives level_1_12.png.
            if (levelFile.empty()) levelFile = "level_" + std::to_string(order) + "_" + std::to_string(level) + ".png";
            bake::OutputFolder(fs::absolute(levelFile).parent_path())
                .WritePng(fs::path(levelFile).filename().string(), bake::LevelSheet(content, order, level));
            std::cout << "bake: level sheet " << levelFile << "\n";
        }
        return 0;
    }
    if (options.Verbose) {
        bake::Content content;
        std::string error;
        bake::LoadContent(options, content, error);
        for (const bake::Picture& p : content.Pictures) {
            std::cout << "bake: picture " << p.Name << " stages " << p.Stages.size() << " cells";
            for (const bake::Stage& s : p.Stages) std::cout << " " << s.GridPixels;
            std::cout << "\n";
        }
    }
    bake::BakeResult r = bake::Bake(options);
    if (options.Verbose)
        for (const std::string& s : r.Rejected) std::cout << "bake: left out " << s << "\n";
    // Errors are printed before Ok is tested, so they show whichever way the bake ended.
    for (const std::string& e : r.Errors) std::cerr << "bake: error: " << e << "\n";
    if (!r.Ok) return 1;
    if (r.Skipped)
        std::cout << "bake: " << options.Out.string() << " is up to date\n";
    else
        std::cout << "bake: wrote " << r.Manifest.size() << " files to " << options.Out.string() << " ("
                  << r.Rejected.size() << " candidate pictures left out)\n";
    return 0;
}
