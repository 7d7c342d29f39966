// Writes a few sound index files as the fuzzer's starting corpus.
#include <fstream>
#include <string>

#include "game/sdk/content/ContentIndexCodec.h"

using vantor::Config::ContentType;
using vantor::Content::ContentAsset;
using vantor::Content::ContentIndexCodec;

// Encodes three small asset lists and writes them as seed0.dat, seed1.dat and seed2.dat into the
// folder named by the first argument. Without an argument it returns 2 and writes nothing. The
// folder must already exist, since ofstream creates files but no directories.
int main(int argc, char** argv) {
    if (argc < 2) return 2;
    std::string dir = argv[1];
    std::vector<std::vector<ContentAsset>> sets;
    sets.push_back({});
    sets.push_back({ContentAsset{"crosspromo_a", ContentType::Video, "promo/a.mp4", std::nullopt, 1, 2, "https://example.org/a", 3, 0}});
    // An empty vector is not nullopt: the second asset has data of length zero, the set above has
    // none.
    sets.push_back({ContentAsset{"img", ContentType::Image, "i.png", std::vector<uint8_t>{1, 2, 3, 4}, 5, 6, "u", 1, 99},
                    ContentAsset{"gif", ContentType::Gif, "g.gif", std::vector<uint8_t>{}, 0, 0, "", 0, 0}});
    int n = 0;
    for (auto& s : sets) {
        auto bytes = ContentIndexCodec::Encode(s, n);
        std::ofstream(dir + "/seed" + std::to_string(n++) + ".dat", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    return 0;
}
