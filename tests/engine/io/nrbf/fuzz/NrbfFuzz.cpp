// libFuzzer target: any byte string through the MS-NRBF reader and the content index
// decoder. Both must answer with a result or an error, never crash or hang.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/io/nrbf/NrbfReader.h"
#include "game/sdk/content/ContentIndexCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> bytes(data, size);
    engine::nrbf::Document doc;
    std::string error;
    engine::nrbf::ReadLimits limits;
    limits.MaxInputBytes = 1 << 20;
    engine::nrbf::Read(bytes, doc, error, limits);
    std::vector<vantor::Content::ContentAsset> assets;
    if (vantor::Content::ContentIndexCodec::Decode(bytes, assets, error) ==
        vantor::Content::ContentIndexCodec::Result::Ok) {
        // What decodes must encode and decode to the same list.
        auto again = vantor::Content::ContentIndexCodec::Encode(assets);
        std::vector<vantor::Content::ContentAsset> back;
        if (vantor::Content::ContentIndexCodec::Decode(again, back, error) !=
                vantor::Content::ContentIndexCodec::Result::Ok ||
            back != assets)
            __builtin_trap();
    }
    return 0;
}
