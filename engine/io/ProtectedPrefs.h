#pragma once
// The tamper-resistant typed store (int, bool, float) holding the player's progress and
// settings. Every value carries an HMAC-SHA-256 over its key, type and value, made with
// a random per-installation key kept beside the store (owner-only permissions). A value
// whose code does not match, or that is stored with another type, reads as the caller's
// default and is reported once in the log. Writes go to disk at once.
// Opens itself on Application::PersistentDataPath() at first use and follows that folder
// when it changes; Open(folder) pins it to another folder.
#include <filesystem>
#include <string_view>

namespace engine::io {

class ProtectedPrefs {
public:
    static constexpr std::string_view FILE_NAME = "protected_prefs.db";
    static constexpr std::string_view KEY_FILE_NAME = "protected_prefs.key";

    static int GetInt(std::string_view key, int defaultValue = 0);
    static bool GetBool(std::string_view key, bool defaultValue = false);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetInt(std::string_view key, int value);
    static void SetBool(std::string_view key, bool value);
    static void SetFloat(std::string_view key, float value);
    // True when the key holds a value (whether or not it verifies).
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    static void Save() {}

    static bool Open(const std::filesystem::path& folder);
    static void Close();
    static std::filesystem::path FilePath();
    static std::filesystem::path KeyFilePath();
};

}  // namespace engine::io
