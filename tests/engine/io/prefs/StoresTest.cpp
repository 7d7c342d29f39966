// Both preference stores: typed round trips, persistence across re-opening, tamper
// detection of the protected store and recovery from damaged files.
#include <sqlite3.h>
#include <sys/stat.h>

#include <fstream>

#include "PrefsTestSupport.h"
#include "engine/core/Application.h"
#include "engine/io/File.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::io::ProtectedPrefs;
using engine::io::StoredPrefs;

namespace {

// Runs a statement on a database file through its own connection, bypassing the store. The caller
// closes the store first, so that reopening it has to read the changed rows.
void Sql(const std::filesystem::path& db, const std::string& sql) {
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(h, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    // On success err is still null, which sqlite3_free accepts.
    sqlite3_free(err);
    sqlite3_close(h);
}

// Counts lines of every level that contain the text, so a message logged twice shows up as 2.
int CountContaining(const LogCapture& log, const std::string& text) {
    int n = 0;
    for (const auto& line : log.Lines())
        if (line.message.find(text) != std::string::npos) ++n;
    return n;
}

// The text has 28 characters, so the file is 300 * 28 = 8400 bytes long. The size of the moved
// file is later checked against that number.
void WriteGarbage(const std::filesystem::path& file) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    for (int i = 0; i < 300; ++i) out << "this is not a database file ";
}

}  // namespace

using StoredPrefsTest = PrefsFolderTest;
using ProtectedPrefsTest = PrefsFolderTest;

TEST_F(StoredPrefsTest, ValuesSurviveReopeningAndKeepTheirTypes) {
    StoredPrefs::SetString("s", "héllo \"quoted\"\nline");
    StoredPrefs::SetString("empty", "");
    // The lowest int is written as a subtraction because 2147483648 alone doesn't fit an int.
    StoredPrefs::SetInt("i", -2147483647 - 1);
    StoredPrefs::SetFloat("f", 0.1f);
    StoredPrefs::SetInt("overwritten", 1);
    // The second write replaces the type along with the value, so reading the key as an int below
    // gives the default 7 and not the old 1.
    StoredPrefs::SetString("overwritten", "now text");
    StoredPrefs::Close();
    StoredPrefs::Open(folder);

    EXPECT_EQ(StoredPrefs::GetString("s"), "héllo \"quoted\"\nline");
    // A stored empty string is a value, not an absent key: the default must not take its place.
    EXPECT_TRUE(StoredPrefs::HasKey("empty"));
    EXPECT_EQ(StoredPrefs::GetString("empty", "default"), "");
    EXPECT_EQ(StoredPrefs::GetInt("i"), -2147483647 - 1);
    EXPECT_EQ(StoredPrefs::GetFloat("f"), 0.1f);
    // A key read as another type than it holds gives the default.
    EXPECT_EQ(StoredPrefs::GetInt("overwritten", 7), 7);
    EXPECT_EQ(StoredPrefs::GetString("overwritten"), "now text");
    EXPECT_EQ(StoredPrefs::GetInt("s", 5), 5);
    EXPECT_EQ(StoredPrefs::GetString("absent", "d"), "d");
    EXPECT_FALSE(StoredPrefs::HasKey("absent"));
}

TEST_F(StoredPrefsTest, DeleteKeyAndDeleteAll) {
    StoredPrefs::SetInt("a", 1);
    StoredPrefs::SetInt("b", 2);
    StoredPrefs::DeleteKey("a");
    EXPECT_FALSE(StoredPrefs::HasKey("a"));
    EXPECT_EQ(StoredPrefs::GetInt("b"), 2);
    StoredPrefs::DeleteAll();
    EXPECT_FALSE(StoredPrefs::HasKey("b"));
}

TEST_F(StoredPrefsTest, UnpinnedStoreFollowsThePersistentDataFolder) {
    std::filesystem::path saved = engine::Application::PersistentDataPath();
    // Closing ends the fixed folder chosen by SetUp. From here the store opens on first use in the
    // current persistent data folder and moves when that folder changes.
    StoredPrefs::Close();
    engine::Application::SetPersistentDataPath(folder / "one");
    StoredPrefs::SetInt("where", 1);
    engine::Application::SetPersistentDataPath(folder / "two");
    EXPECT_FALSE(StoredPrefs::HasKey("where"));
    EXPECT_EQ(StoredPrefs::FilePath(), folder / "two" / StoredPrefs::FILE_NAME);
    // Going back to the first folder finds the old value, so the switch neither moved nor cleared
    // it.
    engine::Application::SetPersistentDataPath(folder / "one");
    EXPECT_EQ(StoredPrefs::GetInt("where"), 1);
    StoredPrefs::Close();
    // The path is shared by the whole process, so it is put back for the tests that follow.
    engine::Application::SetPersistentDataPath(saved);
}

TEST_F(ProtectedPrefsTest, ValuesSurviveReopeningWithTheirTypes) {
    ProtectedPrefs::SetInt("i", 42);
    ProtectedPrefs::SetBool("b", false);
    ProtectedPrefs::SetFloat("f", 37.5f);
    ProtectedPrefs::Close();
    ProtectedPrefs::Open(folder);
    // Capturing starts after the reopening, so the count covers just the reads, and absent keys
    // must not log a warning.
    LogCapture log;
    EXPECT_EQ(ProtectedPrefs::GetInt("i", 0), 42);
    EXPECT_FALSE(ProtectedPrefs::GetBool("b", true));
    EXPECT_EQ(ProtectedPrefs::GetFloat("f", 0), 37.5f);
    EXPECT_EQ(ProtectedPrefs::GetInt("absent", 9), 9);
    EXPECT_TRUE(ProtectedPrefs::GetBool("absent", true));
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0);
}

TEST_F(ProtectedPrefsTest, KeyFileIsOwnerOnly) {
    ProtectedPrefs::SetInt("i", 1);
    struct stat st {};
    ASSERT_EQ(::stat(ProtectedPrefs::KeyFilePath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The key file holds exactly 32 bytes.
    EXPECT_EQ(st.st_size, 32);
}

// Every way of changing the file behind the store's back reads as the default, and a
// damaged key is reported once however often it is read.
TEST_F(ProtectedPrefsTest, TamperedValuesReadAsDefaultAndAreLoggedOnce) {
    // Each case is one statement run on the closed file and the single key it damages.
    struct Case {
        const char* name;
        std::string sql;
        const char* key;
    };
    // The second case copies a value together with its matching mac from another row. It is
    // refused only if the mac also depends on the key name.
    const Case cases[] = {
        {"changed int", "UPDATE prefs SET value = 99999 WHERE key = 'coins'", "coins"},
        {"value and mac of another key",
         "UPDATE prefs SET (value, mac) = (SELECT value, mac FROM prefs WHERE key = "
         "'other') WHERE key = 'coins'",
         "coins"},
        {"mac removed", "UPDATE prefs SET mac = NULL WHERE key = 'coins'", "coins"},
        {"retyped as float", "UPDATE prefs SET type = 3, value = 10.0 WHERE key = 'coins'", "coins"},
        {"int stored as text", "UPDATE prefs SET value = '10' WHERE key = 'coins'", "coins"},
        {"changed bool", "UPDATE prefs SET value = 1 WHERE key = 'flag'", "flag"},
        {"bool out of range", "UPDATE prefs SET value = 2 WHERE key = 'flag'", "flag"},
        {"changed float", "UPDATE prefs SET value = 100.0 WHERE key = 'fill'", "fill"},
    };
    std::filesystem::path db = ProtectedPrefs::FilePath();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All four values are written anew in each round, which repairs the damage of the round
        // before and leaves one bad key at a time.
        ProtectedPrefs::SetInt("coins", 10);
        ProtectedPrefs::SetInt("other", 99);
        ProtectedPrefs::SetBool("flag", false);
        ProtectedPrefs::SetFloat("fill", 20.0f);
        ProtectedPrefs::Close();
        Sql(db, c.sql);
        ProtectedPrefs::Open(folder);
        LogCapture log;
        std::string key = c.key;
        for (int read = 0; read < 3; ++read) {
            // The defaults differ from the stored values, so a refused read can be told from a
            // good one: coins gives -1 when damaged and 10 otherwise.
            EXPECT_EQ(ProtectedPrefs::GetInt("coins", -1), key == "coins" ? -1 : 10);
            // The stored flag is false and the default is true, so true comes back exactly when
            // the flag is the damaged key.
            EXPECT_EQ(ProtectedPrefs::GetBool("flag", true), key == "flag");
            EXPECT_EQ(ProtectedPrefs::GetFloat("fill", -1.0f), key == "fill" ? -1.0f : 20.0f);
            EXPECT_EQ(ProtectedPrefs::GetInt("other", -1), 99);
        }
        // Three reads of the damaged key must give one line with its quoted name. The next check
        // makes sure that no other key caused a warning.
        EXPECT_EQ(CountContaining(log, "\"" + key + "\""), 1);
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    }
    // Writing the key again makes it good and silent.
    ProtectedPrefs::SetFloat("fill", 30.0f);
    // The last case left "fill" damaged, so the good read below comes from the new write.
    LogCapture log;
    EXPECT_EQ(ProtectedPrefs::GetFloat("fill", -1.0f), 30.0f);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(ProtectedPrefsTest, ALostKeyFileMakesOldValuesReadAsDefaults) {
    ProtectedPrefs::SetInt("level", 5);
    std::filesystem::path keyFile = ProtectedPrefs::KeyFilePath();
    ProtectedPrefs::Close();
    {
        // Five bytes replace the 32 byte key, so the stored mac of "level" can no longer be
        // confirmed.
        std::ofstream out(keyFile, std::ios::trunc);
        out << "short";
    }
    LogCapture log;
    ProtectedPrefs::Open(folder);
    EXPECT_EQ(ProtectedPrefs::GetInt("level", 1), 1);
    EXPECT_TRUE(log.Contains("key file", LogLevel::Error));
    // A value written after the loss must survive another reopening, which needs the replacement
    // key to be on disk and not just in memory.
    ProtectedPrefs::SetInt("level", 6);
    ProtectedPrefs::Close();
    ProtectedPrefs::Open(folder);
    EXPECT_EQ(ProtectedPrefs::GetInt("level", 1), 6);
}

// A damaged store file is moved aside (its bytes kept for inspection) and a fresh store
// takes its place; the game goes on with defaults. An empty file is damage too: SQLite
// would open it as a new store and the loss would go unnoticed.
TEST_F(PrefsFolderTest, DamagedStoreFilesAreMovedAsideAndRecreated) {
    // Lambdas without captures convert to plain function pointers, so one loop can drive both
    // static stores.
    struct Case {
        const char* name;
        std::string_view file;
        void (*open)(const std::filesystem::path&);
        void (*write)();
        bool (*reads)();
    };
    const Case cases[] = {
        {"protected", ProtectedPrefs::FILE_NAME, [](const std::filesystem::path& f) { ProtectedPrefs::Open(f); },
         [] { ProtectedPrefs::SetInt("k", 3); }, [] { return ProtectedPrefs::GetInt("k", 0) == 3; }},
        {"stored", StoredPrefs::FILE_NAME, [](const std::filesystem::path& f) { StoredPrefs::Open(f); },
         [] { StoredPrefs::SetInt("k", 3); }, [] { return StoredPrefs::GetInt("k", 0) == 3; }},
    };
    struct Damage {
        const char* name;
        void (*write)(const std::filesystem::path&);
        uintmax_t size;
    };
    const Damage damages[] = {
        {"garbage", WriteGarbage, 300u * 28u},
        {"empty", [](const std::filesystem::path& f) { std::ofstream(f, std::ios::binary | std::ios::trunc); }, 0},
    };
    for (const Damage& d : damages)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + d.name);
            ProtectedPrefs::Close();
            StoredPrefs::Close();
            // The prefix also matches the ".corrupt-" copy from the round before, which would
            // otherwise make the count below 2.
            for (const auto& e : std::filesystem::directory_iterator(folder))
                if (e.path().filename().string().starts_with(std::string(c.file))) std::filesystem::remove(e.path());
            std::filesystem::path file = folder / c.file;
            d.write(file);
            LogCapture log;
            c.open(folder);
            EXPECT_TRUE(log.Contains("moved aside", LogLevel::Error));
            // The key is absent from the fresh store, so the read gives 0 and not 3.
            EXPECT_FALSE(c.reads());
            c.write();
            EXPECT_TRUE(c.reads());
            int asideFiles = 0;
            for (const auto& e : std::filesystem::directory_iterator(folder))
                if (e.path().filename().string().starts_with(std::string(c.file) + ".corrupt-")) {
                    ++asideFiles;
                    // The size must be 8400 for garbage and 0 for the empty file, so the damaged
                    // file was moved without being rewritten.
                    EXPECT_EQ(std::filesystem::file_size(e.path()), d.size);
                }
            EXPECT_EQ(asideFiles, 1);
            log.Clear();
            c.open(folder);  // the new file opens cleanly
            EXPECT_TRUE(c.reads());
            EXPECT_EQ(log.Count(LogLevel::Error), 0);
        }
}

TEST_F(PrefsFolderTest, AnUnwritableFolderLeavesAWorkingInMemoryStore) {
    ProtectedPrefs::Close();
    // A regular file stands where the folder should be, so no store file can be created beneath
    // it, whatever rights the user running the test has.
    std::filesystem::path blocker = folder / "not-a-folder";
    { std::ofstream(blocker) << "x"; }
    LogCapture log;
    // Open returns false here, yet the store stays usable: values set afterwards can be read back.
    EXPECT_FALSE(ProtectedPrefs::Open(blocker));
    EXPECT_TRUE(log.Contains("in memory", LogLevel::Error));
    ProtectedPrefs::SetInt("k", 4);
    EXPECT_EQ(ProtectedPrefs::GetInt("k", 0), 4);
}
