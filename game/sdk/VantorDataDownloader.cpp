#include "game/sdk/VantorDataDownloader.h"

#include "engine/core/FrameTrace.h"
#include "engine/io/web/WebRequests.h"
#include "game/sdk/utils/Logger.h"

namespace vantor {

using vantor::Utils::Logger;

void VantorDataDownloader::Download(const std::string& dataId, const std::string& url) {
    StartRoutine(GetData(dataId, url));
}

engine::Routine VantorDataDownloader::GetData(std::string dataId, std::string url) {
    Logger::Info("Downloading from: " + url);
    std::shared_ptr<engine::web::WebRequest> req;
    if (url.empty()) {
        // A refused address (see Vantor::GetUrlFromFilePath) fails like a network error.
        Logger::Error("error occurred while downloading: refused an unsafe address");
        DownloadedData refused;
        refused.DataId = dataId;
        OnDataDownloadCompleted.Invoke(refused);
        co_return;
    }
    req = engine::web::WebRequest::Get(url);
    co_await req->UntilDone();
    // Named results, not temporaries: temporaries inside coroutine bodies have been
    // destroyed too early by some compilers.
    DownloadedData result;
    result.DataId = dataId;
    if (!req->Succeeded()) {
        Logger::Error("error occurred while downloading: " + req->Error());
    } else {
        result.Data = std::make_shared<const std::vector<uint8_t>>(req->TakeBody());
        result.Success = true;
    }
    engine::FrameTrace::Scope mark("download delivered");
    OnDataDownloadCompleted.Invoke(result);
}

}  // namespace vantor
