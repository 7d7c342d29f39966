#pragma once
// The SQLite file under both preference stores: one table of typed values, WAL journal,
// every write its own committed transaction. A file that cannot be opened or fails its
// integrity check is moved aside and a fresh one is created; when even that fails the
// store lives in memory for this run, so the game never stops on a broken file.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine::io {

class PrefsDatabase {
public:
    enum class Column { Integer, Real, Text };
    struct Row {
        int type = 0;
        Column stored = Column::Integer;  // which of the three value fields is meant
        int64_t intValue = 0;
        double realValue = 0;
        std::string text;
        std::string mac;  // raw bytes; empty for stores without integrity codes
    };

    PrefsDatabase() = default;
    ~PrefsDatabase();
    PrefsDatabase(const PrefsDatabase&) = delete;
    PrefsDatabase& operator=(const PrefsDatabase&) = delete;

    // label names the store in log lines. Returns false when the file could not be used
    // and the store fell back to memory.
    bool Open(const std::filesystem::path& file, std::string_view label);
    void Close();
    bool IsOpen() const { return _db != nullptr; }
    bool InMemory() const { return _inMemory; }
    const std::filesystem::path& FilePath() const { return _file; }

    // nullopt when absent or unreadable (unreadable is logged).
    std::optional<Row> Read(std::string_view key);
    bool Write(std::string_view key, const Row& row);
    bool Has(std::string_view key);
    bool Delete(std::string_view key);
    bool DeleteAll();

    // Where a damaged file was moved by the last Open, empty if none.
    const std::filesystem::path& MovedAsidePath() const { return _movedAside; }

private:
    bool TryOpen(const std::filesystem::path& file, std::string& error);
    bool Prepare(std::string& error);
    void Finalize();
    void MoveAside();
    void LogSqlError(std::string_view what);

    sqlite3* _db = nullptr;
    sqlite3_stmt* _select = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    std::filesystem::path _file;
    std::filesystem::path _movedAside;
    std::string _label;
    bool _inMemory = false;
};

}  // namespace engine::io
