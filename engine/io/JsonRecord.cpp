#include "engine/io/JsonRecord.h"

namespace engine::io {

bool JsonUtility::TryParse(std::string_view text, Json& out, std::string* error) {
    Json parsed = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded()) {
        if (error) {
            // Parse again with exceptions only to learn where it failed.
            try {
                Json again = Json::parse(text.begin(), text.end());
                *error = "malformed JSON";
                (void)again;
            } catch (const Json::exception& e) {
                *error = e.what();
            }
        }
        return false;
    }
    out = std::move(parsed);
    if (error) error->clear();
    return true;
}

std::string JsonUtility::Dump(const Json& value, bool prettyPrint) {
    // Invalid UTF-8 in strings is replaced rather than thrown.
    return value.dump(prettyPrint ? 4 : -1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace engine::io
