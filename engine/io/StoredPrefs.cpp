/*
 * Reads and writes unsigned typed values in a PrefsDatabase shared by the whole process. Data
 * calls and FilePath go through Db(), which first lets the binding open the database or follow the
 * folder, so callers need no separate opening step. Getters return the caller's default when the
 * row is absent, of another type or out of range, and setters do not report a failed write.
 */
#include "engine/io/StoredPrefs.h"

#include "engine/core/Log.h"
#include "engine/io/StoreState.h"

namespace engine::io {

namespace {

constexpr std::string_view LABEL = "StoredPrefs";
// Stored in each row, so renumbering makes existing values read as defaults.
enum Type { STRING = 1, INT = 2, FLOAT = 3 };

detail::StoreBinding& Store() {
    static detail::StoreBinding binding;
    return binding;
}

PrefsDatabase& Db() {
    Store().Ensure(StoredPrefs::FILE_NAME, LABEL);
    return Store().db;
}

// Both the type and the column must match: GetInt on a key written by SetFloat gives the default,
// not a converted number.
std::optional<PrefsDatabase::Row> ReadTyped(std::string_view key, int type, PrefsDatabase::Column column) {
    auto row = Db().Read(key);
    if (!row || row->type != type || row->stored != column) return std::nullopt;
    return row;
}

}  // namespace

std::string StoredPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    auto row = ReadTyped(key, STRING, PrefsDatabase::Column::Text);
    return row ? row->text : std::string(defaultValue);
}

int StoredPrefs::GetInt(std::string_view key, int defaultValue) {
    auto row = ReadTyped(key, INT, PrefsDatabase::Column::Integer);
    if (!row || row->intValue < INT32_MIN || row->intValue > INT32_MAX) return defaultValue;
    return static_cast<int>(row->intValue);
}

float StoredPrefs::GetFloat(std::string_view key, float defaultValue) {
    auto row = ReadTyped(key, FLOAT, PrefsDatabase::Column::Real);
    return row ? static_cast<float>(row->realValue) : defaultValue;
}

void StoredPrefs::SetString(std::string_view key, std::string_view value) {
    PrefsDatabase::Row row;
    row.type = STRING;
    row.stored = PrefsDatabase::Column::Text;
    row.text = std::string(value);
    Db().Write(key, row);
}

void StoredPrefs::SetInt(std::string_view key, int value) {
    PrefsDatabase::Row row;
    // The stored field is left alone because Row starts out as Column::Integer.
    row.type = INT;
    row.intValue = value;
    Db().Write(key, row);
}

void StoredPrefs::SetFloat(std::string_view key, float value) {
    PrefsDatabase::Row row;
    row.type = FLOAT;
    row.stored = PrefsDatabase::Column::Real;
    row.realValue = value;
    Db().Write(key, row);
}

bool StoredPrefs::HasKey(std::string_view key) { return Db().Has(key); }
void StoredPrefs::DeleteKey(std::string_view key) { Db().Delete(key); }
void StoredPrefs::DeleteAll() { Db().DeleteAll(); }

bool StoredPrefs::Open(const std::filesystem::path& folder) {
    Store().Close();
    // Set after Close, which clears it; while it is true Ensure leaves the folder alone.
    Store().pinned = true;
    return Store().OpenIn(folder, FILE_NAME, LABEL);
}

void StoredPrefs::Close() { Store().Close(); }

std::filesystem::path StoredPrefs::FilePath() {
    Db();
    return Store().db.FilePath();
}

}  // namespace engine::io
