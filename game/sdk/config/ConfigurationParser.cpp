#include "game/sdk/config/ConfigurationParser.h"

#include "game/sdk/utils/Logger.h"
#include "game/sdk/utils/Numbers.h"
#include "game/sdk/utils/VantorSettings.h"

namespace vantor::Config {

using vantor::Utils::Logger;
using vantor::Utils::Numbers;

ContentType ConfigurationParser::ParseContentType(const std::string& text) {
    if (text == "image") return ContentType::Image;
    if (text == "gif") return ContentType::Gif;
    if (text == "video") return ContentType::Video;
    return ContentType::Unknown;
}

bool ConfigurationParser::Parse(const ConfigurationJson& json, std::shared_ptr<Configuration>& configuration) {
    auto config = std::make_shared<Configuration>();
    config->ApplicationKey = json.app_id.value_or("");
    configuration = config;

    std::string error;
    if (!Numbers::TryParseInt64(json.config_ts, config->ConfigurationTimestamp, error) ||
        !Numbers::TryParseInt64(json.adn_ts, config->AdsNetworksTimestamp, error) ||
        !Numbers::TryParseInt64(json.cdn_ts, config->ContentTimestamp, error) ||
        !Numbers::TryParseInt64(json.meta_ts, config->MetadataTimestamp, error)) {
        Logger::Error(VantorSettings::Format("timestamps parser error: {0}", error));
        return false;
    }

    const auto& networks = json.networks ? *json.networks : std::vector<NetworkJson>{};
    config->AdsNetworks.emplace(networks.size());
    for (size_t i = 0; i < networks.size(); ++i) {
        const NetworkJson& n = networks[i];
        AdsNetworkInfo info;
        if (!Numbers::TryParseInt32(n.network_id, info.Id, error) || !Numbers::TryParseInt32(n.type_id, info.TypeId, error) ||
            !Numbers::TryParseDouble(n.weight, info.Weight, error)) {
            Logger::Error(VantorSettings::Format("ads network parser error: {0}", error));
            return false;
        }
        info.NetworkName = n.network_iid.value_or("");
        info.TypeName = n.type_iid.value_or("");
        (*config->AdsNetworks)[i] = info;
    }

    if (json.content) {
        config->Content.emplace(json.content->size());
        for (size_t i = 0; i < json.content->size(); ++i) {
            const ContentJson& c = (*json.content)[i];
            ContentEntry& e = (*config->Content)[i];
            e.Name = c.name.value_or("");
            e.Type = ParseContentType(c.type.value_or(""));
            e.FilePath = c.file.value_or("");
            e.Url = c.url.value_or("");
            // Optional numbers: absent keeps 0; the first bad one stops this entry only.
            bool ok = (!c.validto || Numbers::TryParseInt64(c.validto, e.ValidTo, error)) &&
                      (!c.limit || Numbers::TryParseInt32(c.limit, e.Limit, error)) &&
                      (!c.metats || Numbers::TryParseInt64(c.metats, e.MetaTimestamp, error)) &&
                      (!c.filets || Numbers::TryParseInt64(c.filets, e.FileTimestamp, error));
            if (!ok) Logger::Error("content parse error: " + error);
        }
    }

    config->Metadata.emplace();
    if (json.meta)
        for (const MetaJson& m : *json.meta) config->Metadata->emplace_back(m.key.value_or(""), m.value.value_or(""));
    return true;
}

}  // namespace vantor::Config
