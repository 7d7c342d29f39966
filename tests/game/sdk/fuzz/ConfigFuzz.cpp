// libFuzzer target: any text as a downloaded configuration document, through the JSON
// reader, the parser and the ad network selection with every show behaviour the text
// may ask for ("show_type" and quotas come from its metadata). Each must answer, never
// crash, hang or take memory out of proportion.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/sdk/Vantor.h"
#include "game/sdk/adsnetworks/AdsNetworksSystem.h"
#include "game/sdk/config/ConfigurationDownloader.h"
#include "game/sdk/config/ConfigurationParser.h"

using namespace vantor;

namespace {

// The facade holds the configuration the behaviours read their metadata from; a failed
// configuration result gives it an empty one to fill.
std::shared_ptr<Config::Configuration> FacadeConfiguration() {
    static engine::Runtime* runtime = [] {
        engine::Log::SetStderrEnabled(false);
        auto* rt = new engine::Runtime();
        Vantor::OnDownloadConfigCompleted(Config::DownloadConfigResult{});
        return rt;
    }();
    (void)runtime;
    return Vantor::CurrentConfiguration();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto facade = FacadeConfiguration();
    std::string text(reinterpret_cast<const char*>(data), size);
    Config::ConfigurationJson doc;
    if (!Config::ConfigurationDownloader::LoadJson(text, doc, false)) return 0;
    std::shared_ptr<Config::Configuration> config;
    if (!Config::ConfigurationParser::Parse(doc, config)) return 0;
    *facade = *config;
    AdsNetworks::AdsNetworksSystem system(config->AdsNetworks ? *config->AdsNetworks
                                                              : std::vector<Config::AdsNetworkInfo>{});
    for (const auto& type : system.SupportedAdsTypes()) {
        for (int i = 0; i < 8; ++i) {
            auto next = system.NextAdNetworkForType(type.TypeId);
            if (i % 3 == 1) system.ReportAdNetworkFail(type.TypeName, next.NetworkName);
            if (i % 3 == 2) system.ReportAdNetworkSuccess(type.TypeName, next.NetworkName);
        }
        system.NextAdNetworkForType(type.TypeName);
        system.GetSupportedAdsNetworksForType(type.TypeName);
    }
    Vantor::GetMetadataValue<int32_t>("show_type", 0);
    return 0;
}
