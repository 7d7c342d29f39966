/*
 * Turns the text members of the configuration document into typed records, section by section:
 * timestamps, networks, content, then metadata. Errors differ in reach: a bad timestamp or network
 * number fails the whole parse, an unusable weight drops one network, and a bad content number
 * only ends the conversion of that entry's numbers. Number members go through Convert and strings
 * through Text, which both take a path so that the log names the offending member.
 */
#include "game/sdk/config/ConfigurationParser.h"

#include <limits>

#include "game/sdk/utils/Logger.h"
#include "game/sdk/utils/Numbers.h"
#include "game/sdk/utils/VantorSettings.h"

namespace vantor::Config {

using vantor::Utils::Logger;
using vantor::Utils::Numbers;

namespace {

// A member of the wrong type is reported as what it held, not as a missing value.
template <typename T>
bool Convert(bool (*convert)(const std::optional<std::string>&, T&, std::string&), const JsonText& text,
             const std::string& path, T& out, std::string& error) {
    if (text.WrongType()) {
        error = path + ": " + text.Problem();
        return false;
    }
    return convert(text, out, error);
}

std::string Text(const JsonText& text, const std::string& path) {
    // Strings never fail the parse: a wrong type is logged and read as empty, while a missing
    // member becomes empty without a log line.
    if (text.WrongType()) Logger::Error("configuration member " + path + " read as empty: " + text.Problem());
    return text.value_or("");
}

// The picker sums weights and draws in single precision: a weight that is negative, not
// a number or beyond a float's range would stop every draw of its group.
bool UsableWeight(double weight) {
    // NaN fails both comparisons, so it is refused without a separate check. Zero passes; 1e39 is
    // valid as a double but exceeds the float maximum of about 3.4e38.
    return weight >= 0 && weight <= static_cast<double>(std::numeric_limits<float>::max());
}

}  // namespace

// The match is case-sensitive, so "Image" gives Unknown, and no error is reported.
ContentType ConfigurationParser::ParseContentType(const std::string& text) {
    if (text == "image") return ContentType::Image;
    if (text == "gif") return ContentType::Gif;
    if (text == "video") return ContentType::Video;
    return ContentType::Unknown;
}

bool ConfigurationParser::Parse(const ConfigurationJson& json, std::shared_ptr<Configuration>& configuration) {
    auto config = std::make_shared<Configuration>();
    config->ApplicationKey = Text(json.app_id, "app_id");
    configuration = config;

    std::string error;
    // Evaluation stops at the first failure, so the error describes that member and the timestamps
    // after it keep 0.
    if (!Convert(Numbers::TryParseInt64, json.config_ts, "config_ts", config->ConfigurationTimestamp, error) ||
        !Convert(Numbers::TryParseInt64, json.adn_ts, "adn_ts", config->AdsNetworksTimestamp, error) ||
        !Convert(Numbers::TryParseInt64, json.cdn_ts, "cdn_ts", config->ContentTimestamp, error) ||
        !Convert(Numbers::TryParseInt64, json.meta_ts, "meta_ts", config->MetadataTimestamp, error)) {
        Logger::Error(VantorSettings::Format("timestamps parser error: {0}", error));
        return false;
    }

    // A missing array is treated as an empty one, so AdsNetworks holds a value from here on,
    // unlike Content.
    const auto& networks = json.networks ? *json.networks : std::vector<NetworkJson>{};
    // Sized for all networks and filled from the front. If the second of three has weight "-2",
    // the first and third land in slots 0 and 1, and the resize after the loop cuts the list to 2.
    config->AdsNetworks.emplace(networks.size());
    size_t kept = 0;
    for (size_t i = 0; i < networks.size(); ++i) {
        const NetworkJson& n = networks[i];
        const std::string at = "networks[" + std::to_string(i) + "].";
        AdsNetworkInfo info;
        if (!Convert(Numbers::TryParseInt32, n.network_id, at + "network_id", info.Id, error) ||
            !Convert(Numbers::TryParseInt32, n.type_id, at + "type_id", info.TypeId, error) ||
            !Convert(Numbers::TryParseDouble, n.weight, at + "weight", info.Weight, error)) {
            Logger::Error(VantorSettings::Format("ads network parser error: {0}", error));
            // Returns before that resize, so the list left behind still has its full size, with
            // default records after the kept ones.
            return false;
        }
        info.NetworkName = Text(n.network_iid, at + "network_iid");
        info.TypeName = Text(n.type_iid, at + "type_iid");
        if (!UsableWeight(info.Weight)) {
            Logger::Error("ads network parser error: " + at + "weight '" + n.weight.value_or("") + "' of " +
                          info.NetworkName + " is not a finite non-negative number; the network is left out");
            continue;
        }
        (*config->AdsNetworks)[kept++] = info;
    }
    config->AdsNetworks->resize(kept);

    // Without the array Content stays without a value, which keeps "not sent" apart from "sent
    // empty".
    if (json.content) {
        config->Content.emplace(json.content->size());
        for (size_t i = 0; i < json.content->size(); ++i) {
            const ContentJson& c = (*json.content)[i];
            const std::string at = "content[" + std::to_string(i) + "].";
            // Filled in place, so an entry with a bad number stays in the list with what was
            // converted before it.
            ContentEntry& e = (*config->Content)[i];
            e.Name = Text(c.name, at + "name");
            e.Type = ParseContentType(Text(c.type, at + "type"));
            e.FilePath = Text(c.file, at + "file");
            e.Url = Text(c.url, at + "url");
            // Optional numbers: absent keeps 0; the first bad one stops this entry only.
            auto optional = [&](const JsonText& t, const char* name, auto& out, auto convert) {
                // A member of the wrong type holds no text either, so the second test is needed to
                // send it to Convert and get it reported.
                return (!t && !t.WrongType()) || Convert(convert, t, at + name, out, error);
            };
            // The order decides what survives: with a bad limit, ValidTo is already set, but both
            // timestamps are never read and stay 0.
            bool ok = optional(c.validto, "validto", e.ValidTo, Numbers::TryParseInt64) &&
                      optional(c.limit, "limit", e.Limit, Numbers::TryParseInt32) &&
                      optional(c.metats, "metats", e.MetaTimestamp, Numbers::TryParseInt64) &&
                      optional(c.filets, "filets", e.FileTimestamp, Numbers::TryParseInt64);
            if (!ok) Logger::Error("content parse error: " + error);
        }
    }

    // Created even when the document has no meta array, so after a successful parse Metadata has a
    // value.
    config->Metadata.emplace();
    if (json.meta)
        for (size_t i = 0; i < json.meta->size(); ++i) {
            const MetaJson& m = (*json.meta)[i];
            const std::string at = "meta[" + std::to_string(i) + "].";
            // Entries are appended in document order, and repeated keys are not merged.
            config->Metadata->emplace_back(Text(m.key, at + "key"), Text(m.value, at + "value"));
        }
    return true;
}

}  // namespace vantor::Config
