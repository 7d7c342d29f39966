#pragma once
// The SDK's shared downloader: a component on a persistent scene object; each download
// is one timed routine waiting on an engine web request. Every subscriber sees every
// completion and picks its own by DataId.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

namespace vantor {

struct DownloadedData {
    std::string DataId;
    std::optional<std::vector<uint8_t>> Data;  // none on failure
    bool Success = false;
};

class VantorDataDownloader : public engine::Behaviour {
public:
    VantorDataDownloader() { OnDataDownloadCompleted.Add([](const DownloadedData&) {}); }

    void Download(const std::string& dataId, const std::string& url);
    engine::Event<const DownloadedData&> OnDataDownloadCompleted;

private:
    engine::Routine GetData(std::string dataId, std::string url);
};

}  // namespace vantor
