// Stand-ins for outside services: haptics are recorded, shared images land in the data
// folder under a plain name only.
#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/io/File.h"
#include "game/platform/Haptics.h"
#include "game/platform/ShareSheet.h"

// Checks that haptic calls are kept in call order and logged by name when logging is on, and that
// a shared image is written before being handed to an opener. The share test redirects the
// process-wide data path to a temporary folder and installs its own opener, so it puts both back
// at the end.
TEST(HapticsTest, CallsAreRecordedInOrder) {
    Haptics::ClearCalls();
    Haptics::LightImpact();
    Haptics::HeavyImpact();
    Haptics::Success();
    Haptics::Failure();
    EXPECT_EQ(Haptics::Calls(), (std::vector<HapticType>{HapticType::LightImpact, HapticType::HeavyImpact,
                                                         HapticType::Success, HapticType::Failure}));
    engine::Log::SetStderrEnabled(false);
    engine::LogCapture log;
    Haptics::SetLogging(true);
    Haptics::MediumImpact();
    Haptics::SetLogging(false);
    engine::Log::SetStderrEnabled(true);
    EXPECT_TRUE(log.Contains("Haptics: MediumImpact"));
}

TEST(ShareSheetTest, WritesTheImageIntoTheDataFolderAndRefusesOtherPaths) {
    std::string dir = (std::filesystem::temp_directory_path() / "share-XXXXXX").string();
    // mkdtemp replaces the X's in place, so dir holds the real folder name afterwards.
    ASSERT_NE(::mkdtemp(dir.data()), nullptr);
    std::filesystem::path saved = engine::Application::PersistentDataPath();
    engine::Application::SetPersistentDataPath(dir);
    std::vector<std::filesystem::path> opened;
    ShareSheet::SetOpener([&](const std::filesystem::path& p) {
        opened.push_back(p);
        return true;
    });
    ShareSheet::Clear();
    engine::Log::SetStderrEnabled(false);

    const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0, 1, 2};
    EXPECT_TRUE(ShareSheet::ShareImage(png, "share.png"));
    for (const char* bad : {"", "..", "../escape.png", "sub/x.png", "/tmp/x.png"})
        EXPECT_FALSE(ShareSheet::ShareImage(png, bad)) << bad;

    std::filesystem::path expected = std::filesystem::path(dir) / "Share" / "share.png";
    // A single entry shows both that the accepted image reached the opener and that the five
    // refused names did not.
    EXPECT_EQ(opened, std::vector<std::filesystem::path>{expected});
    std::string back;
    ASSERT_TRUE(engine::io::File::ReadAll(expected, back));
    // The string is built from iterators because the data holds a zero byte; a C string would stop
    // after four bytes.
    EXPECT_EQ(back, std::string(png.begin(), png.end()));

    engine::Log::SetStderrEnabled(true);
    ShareSheet::SetOpener(nullptr);
    engine::Application::SetPersistentDataPath(saved);
    std::filesystem::remove_all(dir);
}
