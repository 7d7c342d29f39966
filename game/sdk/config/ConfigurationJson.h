#pragma once
// The configuration document as it travels: one JSON object whose scalars are all text.
// Optional content numbers stay absent (nullopt) when the member is missing, so the
// parser can tell "absent" (0) from "empty" (a conversion failure); a member of another
// type keeps which type it was (JsonText::Found) for the parser's error line.
#include <optional>
#include <string>
#include <vector>

#include "engine/io/JsonRecord.h"

namespace vantor::Config {

using engine::io::JsonText;

struct NetworkJson {
    JsonText network_id, type_id, network_iid, type_iid, weight;
    template <typename V>
    void Fields(V& v) {
        v("network_id", network_id);
        v("type_id", type_id);
        v("network_iid", network_iid);
        v("type_iid", type_iid);
        v("weight", weight);
    }
};

struct ContentJson {
    JsonText name, type, file, validto, limit, url, metats, filets;
    template <typename V>
    void Fields(V& v) {
        v("name", name);
        v("type", type);
        v("file", file);
        v("validto", validto);
        v("limit", limit);
        v("url", url);
        v("metats", metats);
        v("filets", filets);
    }
};

struct MetaJson {
    JsonText key, value;
    template <typename V>
    void Fields(V& v) {
        v("key", key);
        v("value", value);
    }
};

struct ConfigurationJson {
    JsonText app_id, config_ts, adn_ts, cdn_ts, meta_ts;
    std::optional<std::vector<NetworkJson>> networks;
    std::optional<std::vector<ContentJson>> content;
    std::optional<std::vector<MetaJson>> meta;
    template <typename V>
    void Fields(V& v) {
        v("app_id", app_id);
        v("config_ts", config_ts);
        v("adn_ts", adn_ts);
        v("cdn_ts", cdn_ts);
        v("meta_ts", meta_ts);
        v("networks", networks);
        v("content", content);
        v("meta", meta);
    }
};

struct DownloadConfigResult {
    bool Success = false;
    ::vantor::Config::ConfigurationJson ConfigurationJson;
};

}  // namespace vantor::Config
