#pragma once
// The SDK's shared downloader: a component on a persistent scene object; each download
// is one timed routine waiting on an engine web request. Every subscriber sees every
// completion and picks its own by DataId.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

namespace vantor {

struct DownloadedData {
    std::string DataId;
    // None on failure. Shared and never changed: every subscriber sees the same body, and
    // the content cache keeps it without copying a large file again.
    std::shared_ptr<const std::vector<uint8_t>> Data;
    bool Success = false;
};

class VantorDataDownloader : public engine::Behaviour {
public:
    VantorDataDownloader() {
        OnDataDownloadCompleted.Add([](const DownloadedData&) {});
    }

    void Download(const std::string& dataId, const std::string& url);
    engine::Event<const DownloadedData&> OnDataDownloadCompleted;

private:
    engine::Routine GetData(std::string dataId, std::string url);
};

}  // namespace vantor
