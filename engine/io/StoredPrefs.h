#pragma once
// The plain key/value store (string, int, float): process-wide statics, each write goes
// to disk at once. Used for the services' own records (configuration copy, counters,
// caches). Opens itself on Application::PersistentDataPath() at first use and follows
// that folder when it changes; Open(folder) pins it to another folder.
#include <filesystem>
#include <string>
#include <string_view>

namespace engine::io {

class StoredPrefs {
public:
    static constexpr std::string_view FILE_NAME = "stored_prefs.db";

    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetString(std::string_view key, std::string_view value);
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Writes are already durable; kept for callers written against stores that batch.
    static void Save() {}

    // Opens (or re-opens) the store in folder. False when the file was unusable and the
    // store runs in memory for now (logged).
    static bool Open(const std::filesystem::path& folder);
    // Closes the file; the next call reopens on the persistent data folder.
    static void Close();
    static std::filesystem::path FilePath();
};

}  // namespace engine::io
