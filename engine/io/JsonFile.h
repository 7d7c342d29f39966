#pragma once
// The one way to read a record from a JSON file that came from outside the executable
// (a baked resource, a download). Fields are checked by JsonRecord; every problem is
// reported as "<file>: <field>: expected <what>" and nothing is thrown to the caller.
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/io/JsonRecord.h"

namespace engine::io {

class JsonFile {
public:
    // False when the text is not a JSON object (the record is then untouched). Fields
    // of the wrong type keep their values; `problems` lists them, empty when none.
    template <typename T>
    static bool Read(std::string_view fileName, std::string_view text, T& record, std::string& problems) {
        std::string error;
        bool ok = false;
        try {
            ok = JsonUtility::FromJsonOverwrite(text, record, &error);
        } catch (const Json::exception& e) {
            // The record layer checks types before reading; this only guards the contract.
            ok = false;
            error = e.what();
        }
        problems = error.empty() ? std::string() : Prefixed(fileName, error);
        return ok;
    }

    // Read on the file's content; false too when it cannot be read or exceeds maxBytes.
    template <typename T>
    static bool Load(const std::filesystem::path& file, std::string_view fileName, size_t maxBytes, T& record,
                     std::string& problems) {
        std::string text;
        if (!ReadText(file, fileName, maxBytes, text, problems)) return false;
        return Read(fileName, text, record, problems);
    }

private:
    static std::string Prefixed(std::string_view fileName, std::string_view problem);
    static bool ReadText(const std::filesystem::path& file, std::string_view fileName, size_t maxBytes,
                         std::string& text, std::string& problems);
};

}  // namespace engine::io
