/*
 * Keeps int, bool and float values in a PrefsDatabase, each signed with a key read from a file in
 * the same folder. Getters, setters, deletes and path calls reach the database through Db(), which
 * opens it and loads the key when the binding asks for it. WriteSigned and ReadVerified both build
 * their message through Canonical and Mac, so a change to either makes values already on disk read
 * as defaults. The binding, the key and the reported names share one static state.
 */
#include "engine/io/ProtectedPrefs.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "engine/core/Log.h"
#include "engine/io/File.h"
#include "engine/io/StoreState.h"

namespace engine::io {

namespace {

constexpr std::string_view LABEL = "ProtectedPrefs";
constexpr size_t KEY_BYTES = 32;
// These numbers are stored in each row and signed with it, so renumbering makes existing values
// fail. StoredPrefs numbers its types differently: INT is 1 here and 2 there.
enum Type { INT = 1, BOOL = 2, FLOAT = 3 };

struct ProtectedState {
    detail::StoreBinding binding;
    std::string key;                 // the installation's HMAC key (raw bytes)
    std::set<std::string> reported;  // keys already logged as failing since opening
};

ProtectedState& State() {
    static ProtectedState state;
    return state;
}

// Reads the installation key beside the store, or makes one. A key file that is damaged
// cannot vouch for anything; it is moved aside and replaced, and the old values then
// read as their defaults.
std::string LoadOrCreateKey(const std::filesystem::path& folder) {
    std::filesystem::path file = folder / ProtectedPrefs::KEY_FILE_NAME;
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
        std::string data, error;
        if (File::ReadAll(file, data, &error, 4096) && data.size() == KEY_BYTES) {
            struct stat st {};
            // The mask picks the group and other permission bits: 0644 leaves 044 and triggers the
            // reset, 0600 leaves 0. The key is kept either way, so stored values still verify.
            if (::stat(file.c_str(), &st) == 0 && (st.st_mode & 077) != 0) {
                Log::Warning(std::string(LABEL) + ": key file was readable by others; permissions reset to owner-only");
                ::chmod(file.c_str(), 0600);
            }
            return data;
        }
        std::filesystem::path aside = file;
        aside += ".damaged";
        std::filesystem::rename(file, aside, ec);
        Log::Error(std::string(LABEL) + ": key file " + file.string() + " is unreadable (" +
                   (error.empty() ? "wrong size" : error) + "); a new key is made and stored values read as defaults");
    }
    std::string key(KEY_BYTES, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), static_cast<int>(KEY_BYTES)) != 1) {
        Log::Error(std::string(LABEL) + ": no random source for the installation key");
        // With an empty key Mac returns an empty code, which ReadVerified refuses, so every getter
        // returns its default.
        return {};
    }
    std::string error;
    if (!File::WriteAtomically(file, key, &error, 0600))
        Log::Error(std::string(LABEL) + ": could not store the installation key (" + error +
                   "); values written now will not verify after a restart");
    // Returned even if the write failed, so values written in this run still verify until the
    // store is reopened.
    return key;
}

// Must run after the binding has set its folder, since the key is looked up there.
void OnOpened() {
    ProtectedState& s = State();
    s.reported.clear();
    s.key = LoadOrCreateKey(s.binding.folder);
}

// Call this before Mac, which reads State().key without opening anything.
PrefsDatabase& Db() {
    if (State().binding.Ensure(ProtectedPrefs::FILE_NAME, LABEL)) OnOpened();
    return State().binding.db;
}

// HMAC over the key's length and bytes, the type and a canonical text of the value, so
// that no two (key, type, value) triples share a message.
std::string Mac(std::string_view key, int type, std::string_view canonical) {
    const std::string& secret = State().key;
    if (secret.empty()) return {};
    // For key "ab", type INT and value 5 the message is 2:ab|1|5.
    std::string message = std::to_string(key.size()) + ":" + std::string(key) + "|" + std::to_string(type) + "|" +
                          std::string(canonical);
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (!HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
              reinterpret_cast<const unsigned char*>(message.data()), message.size(), out, &len))
        return {};
    return std::string(reinterpret_cast<char*>(out), len);
}

std::string Canonical(int type, int64_t i, float f) {
    if (type == FLOAT) {
        // The float's bits (std::bit_cast is missing from the web toolchain's libc++).
        uint32_t bits = 0;
        // Signing the bits avoids any rounding in a decimal text: 1.0f has the bits 0x3F800000 and
        // gives 1065353216.
        std::memcpy(&bits, &f, sizeof bits);
        return std::to_string(bits);
    }
    return std::to_string(i);
}

void ReportOnce(std::string_view key, std::string_view why) {
    // The insert succeeds only the first time, so a bad key is logged once until it is rewritten
    // or deleted, or the store is reopened.
    auto [it, inserted] = State().reported.emplace(key);
    if (inserted)
        Log::Warning(std::string(LABEL) + ": value of \"" + std::string(key) + "\" " + std::string(why) +
                     "; it reads as its default");
}

// The verified integer (or float bits) stored under key with this type, or nullopt.
std::optional<PrefsDatabase::Row> ReadVerified(std::string_view key, int type) {
    // Goes first because Db() may load the key that Mac needs below. An absent key returns without
    // a log line.
    auto row = Db().Read(key);
    if (!row) return std::nullopt;
    PrefsDatabase::Column expected = type == FLOAT ? PrefsDatabase::Column::Real : PrefsDatabase::Column::Integer;
    if (row->type != type || row->stored != expected) {
        ReportOnce(key, "is stored with another type or damaged");
        return std::nullopt;
    }
    if (type == BOOL && row->intValue != 0 && row->intValue != 1) {
        ReportOnce(key, "failed verification");
        return std::nullopt;
    }
    // Keeps the narrowing cast in GetInt lossless.
    if (type == INT && (row->intValue < INT32_MIN || row->intValue > INT32_MAX)) {
        ReportOnce(key, "failed verification");
        return std::nullopt;
    }
    float f = static_cast<float>(row->realValue);
    std::string expectedMac = Mac(key, type, Canonical(type, row->intValue, f));
    // A stored 0.5 survives the trip through float, but the double 0.1 becomes about 0.10000000149
    // and is refused. NaN never equals itself, so it is left to the code comparison below.
    if (type == FLOAT && static_cast<double>(f) != row->realValue && !std::isnan(row->realValue))
        expectedMac.clear();  // a double that is no float was not written by us
    // An empty code is refused before comparing, or a row without one would match it over zero
    // bytes. CRYPTO_memcmp needs equal lengths and takes the same time wherever the bytes differ.
    if (expectedMac.empty() || row->mac.size() != expectedMac.size() ||
        CRYPTO_memcmp(row->mac.data(), expectedMac.data(), expectedMac.size()) != 0) {
        ReportOnce(key, "failed verification");
        return std::nullopt;
    }
    return row;
}

void WriteSigned(std::string_view key, int type, int64_t i, float f) {
    PrefsDatabase& db = Db();
    PrefsDatabase::Row row;
    row.type = type;
    if (type == FLOAT) {
        row.stored = PrefsDatabase::Column::Real;
        row.realValue = f;
    } else {
        row.stored = PrefsDatabase::Column::Integer;
        row.intValue = i;
    }
    row.mac = Mac(key, type, Canonical(type, i, f));
    if (db.Write(key, row)) State().reported.erase(std::string(key));
}

}  // namespace

int ProtectedPrefs::GetInt(std::string_view key, int defaultValue) {
    auto row = ReadVerified(key, INT);
    return row ? static_cast<int>(row->intValue) : defaultValue;
}

bool ProtectedPrefs::GetBool(std::string_view key, bool defaultValue) {
    auto row = ReadVerified(key, BOOL);
    return row ? row->intValue == 1 : defaultValue;
}

float ProtectedPrefs::GetFloat(std::string_view key, float defaultValue) {
    auto row = ReadVerified(key, FLOAT);
    return row ? static_cast<float>(row->realValue) : defaultValue;
}

void ProtectedPrefs::SetInt(std::string_view key, int value) { WriteSigned(key, INT, value, 0); }
void ProtectedPrefs::SetBool(std::string_view key, bool value) { WriteSigned(key, BOOL, value ? 1 : 0, 0); }
void ProtectedPrefs::SetFloat(std::string_view key, float value) { WriteSigned(key, FLOAT, 0, value); }

bool ProtectedPrefs::HasKey(std::string_view key) { return Db().Has(key); }

void ProtectedPrefs::DeleteKey(std::string_view key) {
    if (Db().Delete(key)) State().reported.erase(std::string(key));
}

void ProtectedPrefs::DeleteAll() {
    if (Db().DeleteAll()) State().reported.clear();
}

bool ProtectedPrefs::Open(const std::filesystem::path& folder) {
    ProtectedState& s = State();
    // Close also drops the pin, so pinned is set after it. OnOpened runs even when the database
    // fell back to memory.
    s.binding.Close();
    s.binding.pinned = true;
    bool ok = s.binding.OpenIn(folder, FILE_NAME, LABEL);
    OnOpened();
    return ok;
}

void ProtectedPrefs::Close() {
    State().binding.Close();
    State().key.clear();
    State().reported.clear();
}

std::filesystem::path ProtectedPrefs::FilePath() {
    Db();
    return State().binding.db.FilePath();
}

std::filesystem::path ProtectedPrefs::KeyFilePath() {
    Db();
    return State().binding.folder / KEY_FILE_NAME;
}

}  // namespace engine::io
