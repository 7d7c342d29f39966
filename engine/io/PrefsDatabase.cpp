/*
 * Keeps typed key/value rows in one SQLite table, reached through three statements prepared once
 * per open and reused by each read, write and delete. Open checks the file first, moves a damaged
 * one aside and starts a new one, and falls back to a database in memory when the file cannot be
 * used. Close drops the statements and the handle together, so Open must run before rows can be
 * used. Without a handle, reads find nothing and writes and deletes return false.
 */
#include "engine/io/PrefsDatabase.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <system_error>

#include "engine/core/FrameTrace.h"
#include "engine/core/Log.h"

namespace engine::io {

namespace {

// The value column has no declared type, so SQLite keeps integers, reals and text as they were
// bound, and Read can tell them apart by storage class. IF NOT EXISTS lets the same text run on
// every open.
constexpr const char* SCHEMA =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type INTEGER NOT NULL,"
    " value NOT NULL,"
    " mac BLOB) WITHOUT ROWID;";

// Local time to the second; two calls within one second give the same text, which MoveAside allows
// for.
std::string Timestamp() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

bool Exec(sqlite3* db, const char* sql, std::string& error) {
    char* msg = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
        // SQLite allocates msg, so it is copied and then released with sqlite3_free, which accepts
        // null.
        error = msg ? msg : sqlite3_errmsg(db);
        sqlite3_free(msg);
        return false;
    }
    return true;
}

// A store file of 0 bytes with no journal that could still hold its pages. SQLite
// writes the header at creation, so a store that ever held a value is never empty.
bool HoldsNothing(const std::filesystem::path& file) {
    std::error_code ec;
    // A file that does not exist returns false here, so a first start goes on to create its store
    // normally.
    if (!std::filesystem::is_regular_file(file, ec) || std::filesystem::file_size(file, ec) != 0 || ec) return false;
    std::filesystem::path wal = file;
    wal += "-wal";
    const auto walSize = std::filesystem::file_size(wal, ec);
    // A missing journal sets ec and counts as empty. One with content may still hold the pages, so
    // that store is left for TryOpen to judge.
    return ec || walSize == 0;
}

}  // namespace

PrefsDatabase::~PrefsDatabase() { Close(); }

// Finalizing null does nothing, so this also cleans up after a Prepare that stopped halfway, and
// may be repeated.
void PrefsDatabase::Finalize() {
    sqlite3_finalize(_select);
    sqlite3_finalize(_upsert);
    sqlite3_finalize(_delete);
    _select = _upsert = _delete = nullptr;
}

// Safe to repeat. _file, _label and _movedAside survive, which Open relies on when it closes a
// failed attempt and then calls MoveAside.
void PrefsDatabase::Close() {
    Finalize();
    if (_db) sqlite3_close_v2(_db);
    _db = nullptr;
    _inMemory = false;
}

bool PrefsDatabase::Prepare(std::string& error) {
    // The order must match the out array below. The upsert also replaces mac, with NULL if need
    // be, so an old mac never stays beside a new value.
    const char* sqls[3] = {"SELECT type, value, mac FROM prefs WHERE key = ?1;",
                           "INSERT INTO prefs(key, type, value, mac) VALUES(?1, ?2, ?3, ?4) "
                           "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value, "
                           "mac = excluded.mac;",
                           "DELETE FROM prefs WHERE key = ?1;"};
    sqlite3_stmt** out[3] = {&_select, &_upsert, &_delete};
    for (int i = 0; i < 3; ++i) {
        if (sqlite3_prepare_v3(_db, sqls[i], -1, SQLITE_PREPARE_PERSISTENT, out[i], nullptr) != SQLITE_OK) {
            error = sqlite3_errmsg(_db);
            return false;
        }
    }
    return true;
}

// On failure the handle and some statements may remain set; the caller must call Close before
// trying again.
bool PrefsDatabase::TryOpen(const std::filesystem::path& file, std::string& error) {
    int rc = sqlite3_open_v2(file.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        error = _db ? sqlite3_errmsg(_db) : sqlite3_errstr(rc);
        return false;
    }
    // Waits up to 2000 ms for a lock held by another connection before a statement fails as busy.
    sqlite3_busy_timeout(_db, 2000);
    // FULL: a write the caller saw return survives a crash of the process and of the
    // device; the WAL keeps each write a small append.
    if (!Exec(_db, "PRAGMA journal_mode=WAL;", error) || !Exec(_db, "PRAGMA synchronous=FULL;", error) ||
        !Exec(_db, SCHEMA, error))
        return false;
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(_db, "PRAGMA quick_check;", -1, &check, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(_db);
        return false;
    }
    rc = sqlite3_step(check);
    // quick_check answers with a single row "ok", or with rows describing problems, of which the
    // first is reported. The text is copied because finalizing the statement frees it.
    std::string verdict = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(check, 0)) : "";
    if (rc != SQLITE_ROW) error = sqlite3_errmsg(_db);
    sqlite3_finalize(check);
    if (rc != SQLITE_ROW) return false;
    if (verdict != "ok") {
        error = "integrity check failed: " + verdict;
        return false;
    }
    return Prepare(error);
}

// Expects the database to be closed already. Sets _movedAside only if the rename worked.
void PrefsDatabase::MoveAside() {
    std::filesystem::path target = _file;
    target += ".corrupt-" + Timestamp();
    std::error_code ec;
    // Adds -1, -2 and so on until the name is free, so an earlier damaged store is not overwritten
    // by the rename.
    for (int n = 1; std::filesystem::exists(target, ec); ++n) {
        target = _file;
        target += ".corrupt-" + Timestamp() + "-" + std::to_string(n);
    }
    std::filesystem::rename(_file, target, ec);
    if (ec) {
        Log::Error(_label + ": could not move the damaged store aside (" + ec.message() + "); deleting it");
        std::filesystem::remove(_file, ec);
    } else {
        _movedAside = target;
    }
    // The journal files belong to the damaged database; keep them with it.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::filesystem::path side = _file;
        side += suffix;
        if (!std::filesystem::exists(side, ec)) continue;
        std::filesystem::path sideTarget = target;
        sideTarget += suffix;
        // Left under the old name, a journal would sit beside the new database created at that
        // path.
        std::filesystem::rename(side, sideTarget, ec);
        if (ec) std::filesystem::remove(side, ec);
    }
}

// True means the store is on disk, whether opened as it was or recreated empty after a move. False
// normally means a working store in memory, whose values vanish on Close; if even that fails, no
// handle is left.
bool PrefsDatabase::Open(const std::filesystem::path& file, std::string_view label) {
    Close();
    _file = file;
    _label = std::string(label);
    _movedAside.clear();
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);

    std::string error;
    if (HoldsNothing(file)) {
        // SQLite would take an empty file for a new database and the loss would go
        // unnoticed; an empty store is as damaged as any other.
        error = "the file is empty";
    } else if (TryOpen(file, error)) {
        return true;
    }
    Close();
    // With no file at the path, for example because its folder could not be created, there is
    // nothing to move and the memory store is next.
    if (std::filesystem::exists(file, ec)) {
        MoveAside();
        Log::Error(_label + ": store " + file.string() + " could not be opened (" + error + "); moved aside to " +
                   _movedAside.string() + " and recreated");
        error.clear();
        if (TryOpen(file, error)) return true;
        Close();
    }
    Log::Error(_label + ": store " + file.string() + " is unusable (" + error +
               "); values are kept in memory for this run");
    error.clear();
    if (sqlite3_open_v2(":memory:", &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK &&
        Exec(_db, SCHEMA, error) && Prepare(error)) {
        _inMemory = true;
        return false;
    }
    Close();
    return false;
}

void PrefsDatabase::LogSqlError(std::string_view what) {
    Log::Error(_label + ": " + std::string(what) + " failed: " + (_db ? sqlite3_errmsg(_db) : "store closed"));
}

// Nullopt stands for an absent key, a failed read and a closed store alike; only the failed read
// is logged.
std::optional<PrefsDatabase::Row> PrefsDatabase::Read(std::string_view key) {
    if (!_db) return std::nullopt;
    sqlite3_reset(_select);
    // The length is passed because a string_view need not end in a NUL, and SQLITE_TRANSIENT makes
    // SQLite take its own copy.
    sqlite3_bind_text(_select, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(_select);
    if (rc == SQLITE_DONE) {
        sqlite3_reset(_select);
        return std::nullopt;
    }
    if (rc != SQLITE_ROW) {
        LogSqlError("reading \"" + std::string(key) + "\"");
        sqlite3_reset(_select);
        return std::nullopt;
    }
    Row row;
    row.type = sqlite3_column_int(_select, 0);
    switch (sqlite3_column_type(_select, 1)) {
        case SQLITE_INTEGER:
            row.intValue = sqlite3_column_int64(_select, 1);
            row.stored = Column::Integer;
            break;
        case SQLITE_FLOAT:
            row.realValue = sqlite3_column_double(_select, 1);
            row.stored = Column::Real;
            break;
        default: {
            const unsigned char* t = sqlite3_column_text(_select, 1);
            // The text is fetched before its byte count, since fetching may convert the value and
            // change its length.
            if (t) row.text.assign(reinterpret_cast<const char*>(t), sqlite3_column_bytes(_select, 1));
            row.stored = Column::Text;
            break;
        }
    }
    if (const void* m = sqlite3_column_blob(_select, 2))
        row.mac.assign(static_cast<const char*>(m), sqlite3_column_bytes(_select, 2));
    // Ends the read and invalidates the column pointers, so everything has been copied into row by
    // now.
    sqlite3_reset(_select);
    return row;
}

// Inserts the key or replaces its whole row. Only the value field named by row.stored is written.
bool PrefsDatabase::Write(std::string_view key, const Row& row) {
    FrameTrace::Scope mark("store write");
    if (!_db) return false;
    sqlite3_reset(_upsert);
    sqlite3_bind_text(_upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(_upsert, 2, row.type);
    switch (row.stored) {
        case Column::Integer: sqlite3_bind_int64(_upsert, 3, row.intValue); break;
        case Column::Real: sqlite3_bind_double(_upsert, 3, row.realValue); break;
        case Column::Text:
            sqlite3_bind_text(_upsert, 3, row.text.data(), static_cast<int>(row.text.size()), SQLITE_TRANSIENT);
            break;
    }
    // An empty mac is stored as NULL, which Read turns back into an empty one.
    if (row.mac.empty())
        sqlite3_bind_null(_upsert, 4);
    else
        sqlite3_bind_blob(_upsert, 4, row.mac.data(), static_cast<int>(row.mac.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(_upsert);
    sqlite3_reset(_upsert);
    // Resetting keeps the bindings, so this releases the copies of key, text and mac instead of
    // holding them until the next write.
    sqlite3_clear_bindings(_upsert);
    if (rc != SQLITE_DONE) {
        LogSqlError("writing \"" + std::string(key) + "\"");
        return false;
    }
    return true;
}

// Fetches the whole row, so a failed read also looks like an absent key.
bool PrefsDatabase::Has(std::string_view key) { return Read(key).has_value(); }

// Deleting an absent key succeeds too, since the statement then finishes without touching a row.
bool PrefsDatabase::Delete(std::string_view key) {
    if (!_db) return false;
    sqlite3_reset(_delete);
    sqlite3_bind_text(_delete, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(_delete);
    sqlite3_reset(_delete);
    if (rc != SQLITE_DONE) {
        LogSqlError("deleting \"" + std::string(key) + "\"");
        return false;
    }
    return true;
}

// Empties the table but keeps it, so the prepared statements stay usable. As one statement it
// removes all rows or, on failure, none.
bool PrefsDatabase::DeleteAll() {
    if (!_db) return false;
    std::string error;
    if (!Exec(_db, "DELETE FROM prefs;", error)) {
        Log::Error(_label + ": clearing the store failed: " + error);
        return false;
    }
    return true;
}

}  // namespace engine::io
