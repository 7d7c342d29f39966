// Files in a base folder: paths from outside input stay inside it, replacements are atomic.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/io/File.h"

using engine::io::File;

// The base is a "data" folder inside the temporary one. Its parent is thus outside the base but
// still belongs to the test, which gives escaping paths a harmless target, and TearDown removes
// that parent with everything in it.
class FileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "file-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        base = std::filesystem::path(pattern) / "data";
        std::filesystem::create_directories(base / "sub");
    }
    void TearDown() override { std::filesystem::remove_all(base.parent_path()); }
    std::filesystem::path base;
};

TEST_F(FileTest, ResolveKeepsPathsInsideTheBase) {
    struct Case {
        const char* relative;
        const char* expected;  // relative to base; nullptr = refused
    };
    const Case cases[] = {
        {"a.png", "a.png"},
        {"sub/b.png", "sub/b.png"},
        {"sub/../c.png", "c.png"},
        {"./d.png", "d.png"},
        {"new/deeper/e.png", "new/deeper/e.png"},
        {"", nullptr},
        {"..", nullptr},
        {"../data/x", nullptr},
        {"sub/../../x", nullptr},
        {"/etc/passwd", nullptr},
        {"//server/share", nullptr},
        {"escape/x", nullptr},         // a symbolic link to a folder outside
        {"sub/loop/x", "sub/loop/x"},  // a symbolic link that stays inside
    };
    // One link leads to the parent of the base and must be refused. The other leads from sub back
    // to sub, so it stays inside.
    std::filesystem::create_directory_symlink(base.parent_path(), base / "escape");
    std::filesystem::create_directory_symlink(base / "sub", base / "sub" / "loop");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.relative);
        auto resolved = File::Resolve(base, c.relative);
        if (!c.expected) {
            EXPECT_FALSE(resolved.has_value()) << resolved->string();
        } else {
            ASSERT_TRUE(resolved.has_value());
            // The accepted path keeps the name of the link: "sub/loop/x" is not rewritten to
            // "sub/x".
            EXPECT_EQ(*resolved, base / c.expected);
        }
    }
    // The length is given because a plain literal would end at the zero byte and test only "a".
    EXPECT_FALSE(File::Resolve(base, std::string_view("a\0b", 3)).has_value());
}

TEST_F(FileTest, WriteAtomicallyReplacesWholeFilesAndLeavesNoTemporaries) {
    std::filesystem::path p = base / "index.dat";
    std::string error;
    ASSERT_TRUE(File::WriteAtomically(p, "first version, longer", &error)) << error;
    // The second text is shorter on purpose: written over the first in place, it would leave
    // "secondversion, longer".
    ASSERT_TRUE(File::WriteAtomically(p, "second", &error, 0600)) << error;
    std::string back;
    ASSERT_TRUE(File::ReadAll(p, back, &error)) << error;
    EXPECT_EQ(back, "second");
    struct stat st {};
    ASSERT_EQ(::stat(p.c_str(), &st), 0);
    // The mask drops the file type bits and keeps the permissions, which must be those passed to
    // the second write.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    int entries = 0;
    // Everything except the sub folder from SetUp is counted, so a leftover temporary file would
    // make this 2.
    for (const auto& e : std::filesystem::directory_iterator(base)) entries += e.path().filename() != "sub";
    EXPECT_EQ(entries, 1);
}

TEST_F(FileTest, ReadAllReportsWhatItCannotRead) {
    // The three failed reads below must all leave this text as it is.
    std::string out = "untouched", error;
    EXPECT_FALSE(File::ReadAll(base / "missing", out, &error));
    EXPECT_NE(error.find("missing"), std::string::npos);
    EXPECT_FALSE(File::ReadAll(base / "sub", out, &error));  // a folder
    { std::ofstream(base / "big") << std::string(100, 'x'); }
    // The size limit is inclusive: the 100 byte file is refused at 99 and read at 100.
    EXPECT_FALSE(File::ReadAll(base / "big", out, &error, 99));
    EXPECT_EQ(out, "untouched");
    EXPECT_TRUE(File::ReadAll(base / "big", out, &error, 100));
    // A folder doesn't count as an existing file.
    EXPECT_FALSE(File::Exists(base / "sub"));
    EXPECT_TRUE(File::Exists(base / "big"));
}
