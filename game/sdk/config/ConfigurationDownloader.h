#pragma once
// Fetches the configuration document once per run through the shared downloader and
// falls back to the stored copy when the download itself fails.
#include <string>

#include "engine/core/Event.h"
#include "game/sdk/VantorDataDownloader.h"
#include "game/sdk/config/ConfigurationJson.h"

namespace vantor::Config {

class ConfigurationDownloader {
public:
    static constexpr const char* DATA_ID = "_vantor_config";

    static void Download(const std::string& appKey);
    static void DownloadFromUrl(const std::string& url);
    static bool LoadJson(const std::string& json, ConfigurationJson& configJson, bool doBackup);

    static engine::Event<const DownloadConfigResult&>& OnDownloadConfigCompleted();
    // Back to the state of a fresh process (tests).
    static void Reset();

private:
    static void OnDownloadCompleted(const DownloadedData& downloaded);
};

}  // namespace vantor::Config
