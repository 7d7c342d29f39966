#pragma once
// Fetches the configuration document once per run through the shared downloader and
// falls back to the stored copy when the download itself fails. A downloaded text
// replaces the stored copy only once the facade has parsed it (KeepDownloadedCopy), so
// that one bad download never costs the copy the next offline launch needs.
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
    // With doBackup, an accepted text is held for KeepDownloadedCopy.
    static bool LoadJson(const std::string& json, ConfigurationJson& configJson, bool doBackup);
    // Stores the downloaded text that passed the parse; nothing when there is none.
    static void KeepDownloadedCopy();

    static engine::Event<const DownloadConfigResult&>& OnDownloadConfigCompleted();
    // Back to the state of a fresh process (tests).
    static void Reset();

private:
    static void OnDownloadCompleted(const DownloadedData& downloaded);
};

}  // namespace vantor::Config
