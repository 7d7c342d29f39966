// Extra colours: which locked colour and pattern a reward grants, and the colour assets
// read from a small resource folder written by the test (including damaged ones).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "engine/app/Harness.h"
#include "engine/core/Log.h"
#include <nlohmann/json.hpp>
#include <set>
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/io/ProtectedPrefs.h"
#include "game/persistence/PrefsManager.h"
#include "game/rewards/extracolor/ExtraColorManager.h"
#include "tests/game/extracolor/RewardFixture.h"

namespace fs = std::filesystem;
using engine::io::ProtectedPrefs;
using Game::Rewards::ExtraColorManager;
using EC = PrefsManager::ExtraColor;

namespace {

void Unlock(ExtraColorType type, std::initializer_list<int> patterns) {
    for (int p : patterns) EC::Set_ExtraColorPatternStatus(type, p, ExtraColorPatternStatus::Unlocked);
}

void UnlockGiftPatternsOfAllBut(std::initializer_list<ExtraColorType> except) {
    for (ExtraColorType t : EXTRA_COLOR_TYPES)
        if (std::find(except.begin(), except.end(), t) == except.end()) Unlock(t, {0, 1, 2});
}

class ExtraColorTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "extracolor-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        _root = pattern;
        ProtectedPrefs::Open(_root / "data");
        engine::Resources::SetRoot(_root / "assets");
    }
    void TearDown() override {
        engine::Resources::UnloadAll();
        ProtectedPrefs::Close();
        fs::remove_all(_root);
    }
    fs::path Assets() const { return _root / "assets"; }
    ExtraColorManager& Manager() {
        return *engine::GameObject::Create("ExtraColorManager")->AddComponent<ExtraColorManager>();
    }
    engine::app::Harness _harness;
    fs::path _root;
};

// Whether a call drew from the generator: compare the next value with a fresh stream.
template <typename F>
bool Draws(F&& call) {
    engine::Random::InitState(99);
    call();
    float after = engine::Random::Value();
    engine::Random::InitState(99);
    return engine::Random::Value() != after;
}

}  // namespace

TEST_F(ExtraColorTest, LockedPatternChoice) {
    struct Case {
        std::initializer_list<int> unlocked;
        std::vector<int> allowed;
        bool draws;
        ExtraColorStatus status;
    } cases[] = {
        {{}, {0, 1, 2}, true, ExtraColorStatus::NotAllPatternsUnlocked},
        {{0, 2}, {1}, false, ExtraColorStatus::NotAllPatternsUnlocked},
        {{1, 3}, {0, 2}, true, ExtraColorStatus::NotAllPatternsUnlocked},
        {{0, 1, 2}, {0}, false, ExtraColorStatus::AllPatternsUnlocked},  // pattern 3 still locked
        {{3}, {0, 1, 2}, true, ExtraColorStatus::NotAllPatternsUnlocked},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        Unlock(ExtraColorType::Pink, c.unlocked);
        SCOPED_TRACE(::testing::PrintToString(c.allowed));
        EXPECT_EQ(EC::Get_ExtraColorStatus(ExtraColorType::Pink), c.status);
        EXPECT_EQ(Draws([] { ExtraColorManager::GetIndexOfRandomPattern_Locked(ExtraColorType::Pink); }), c.draws);
        std::set<int> seen;
        for (uint32_t seed = 0; seed < 64; ++seed) {
            engine::Random::InitState(seed);
            seen.insert(ExtraColorManager::GetIndexOfRandomPattern_Locked(ExtraColorType::Pink));
        }
        EXPECT_EQ(std::vector<int>(seen.begin(), seen.end()), c.allowed);
    }
}

TEST_F(ExtraColorTest, RandomLockedColourOnlyAmongColoursWithLockedGiftPatterns) {
    // Every colour is a candidate at first, and the shuffle reaches all of them.
    std::set<ExtraColorType> seen;
    for (uint32_t seed = 0; seed < 400; ++seed) {
        engine::Random::InitState(seed);
        seen.insert(ExtraColorManager::GetRandomExtraColorType_Locked());
    }
    EXPECT_EQ(seen.size(), 12u);

    // One colour left with a locked gift pattern: it whatever the shuffle; its pattern 3
    // alone being unlocked changes nothing.
    UnlockGiftPatternsOfAllBut({ExtraColorType::Beige});
    Unlock(ExtraColorType::Beige, {0, 3});
    for (uint32_t seed = 0; seed < 50; ++seed) {
        engine::Random::InitState(seed);
        EXPECT_EQ(ExtraColorManager::GetRandomExtraColorType_Locked(), ExtraColorType::Beige);
    }
    EXPECT_FALSE(EC::AllAvailablePatternsUnlocked());

    // All 36 gift patterns won, every pattern 3 still locked: nothing left to win.
    Unlock(ExtraColorType::Beige, {1, 2});
    EXPECT_TRUE(EC::AllAvailablePatternsUnlocked());
    EXPECT_EQ(ExtraColorManager::GetRandomExtraColorType_Locked(), ExtraColorType::Null);
    EXPECT_EQ(EC::Get_ExtraColorPatternStatus(ExtraColorType::White, 3), ExtraColorPatternStatus::Locked);
}

TEST_F(ExtraColorTest, AssetImagesByKindAndIndex) {
    reward_test::WriteExtraColorAsset(Assets(), "Red");
    reward_test::WriteExtraColorAsset(Assets(), "Blue");
    ExtraColorManager& manager = Manager();

    auto red = manager.GetExtraColor(ExtraColorType::Red);
    ASSERT_TRUE(red);
    EXPECT_EQ(red->Type, ExtraColorType::Red);
    EXPECT_EQ(manager.HeldExtraColor(), red);

    auto pattern = manager.GetPattern(ExtraColorType::Red, 2);
    auto spray = manager.GetSprayPattern(ExtraColorType::Red, 3);
    ASSERT_TRUE(pattern && spray);
    EXPECT_EQ(pattern->GetTexture()->GetPixel32(1, 1).g, 2);
    EXPECT_EQ(pattern->GetTexture()->GetPixel32(1, 1).r, 0);
    EXPECT_EQ(spray->GetTexture()->GetPixel32(1, 1).r, 10);
    EXPECT_EQ(spray->GetTexture()->GetPixel32(1, 1).g, 3);

    auto minis = manager.GetMiniPatterns(ExtraColorType::Blue);
    ASSERT_EQ(minis.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(minis[static_cast<size_t>(i)]);
        EXPECT_EQ(minis[static_cast<size_t>(i)]->GetTexture()->GetPixel32(0, 0).g, i);
        EXPECT_EQ(minis[static_cast<size_t>(i)]->GetTexture()->GetPixel32(0, 0).r, 20);
    }
    // Only the asset looked up last is held.
    EXPECT_EQ(manager.HeldExtraColor()->Type, ExtraColorType::Blue);
}

TEST_F(ExtraColorTest, MissingOrDamagedAssetsGiveNothingAndSayWhy) {
    reward_test::WriteExtraColorAsset(Assets(), "Red");
    fs::create_directories(Assets() / "Game/ExtraColor");
    std::ofstream(Assets() / "Game/ExtraColor/Green.json") << "{\"Type\": \"Green\", \"Patterns\": [1, 2]";
    std::ofstream(Assets() / "Game/ExtraColor/Gray.json") << R"({"Type":"Gray","Patterns":["a","b","c"],
        "SprayPatterns":["a","b","c","d"],"MiniPatterns":["a","b","c","d"]})";
    fs::remove(Assets() / "Game/ExtraColor/Red/Mini_1.png");
    std::ofstream(Assets() / "Game/ExtraColor/Red/Mini_2.png") << "not a png";

    ExtraColorManager& manager = Manager();
    engine::LogCapture log;
    EXPECT_FALSE(manager.GetExtraColor(ExtraColorType::Null));
    EXPECT_FALSE(manager.GetExtraColor(ExtraColorType::Green));
    EXPECT_FALSE(manager.GetExtraColor(ExtraColorType::Gray));
    EXPECT_FALSE(manager.GetExtraColor(ExtraColorType::Violet));  // no file at all
    EXPECT_FALSE(manager.HeldExtraColor());

    auto minis = manager.GetMiniPatterns(ExtraColorType::Red);
    ASSERT_EQ(minis.size(), 4u);
    EXPECT_TRUE(minis[0] && minis[3]);
    EXPECT_FALSE(minis[1]);
    EXPECT_FALSE(minis[2]);
    EXPECT_FALSE(manager.GetPattern(ExtraColorType::Red, 4));
    EXPECT_FALSE(manager.GetPattern(ExtraColorType::Red, -1));
    EXPECT_TRUE(log.Contains("Extra colour file Game/ExtraColor/Green.json is not an extra colour"));
    EXPECT_TRUE(log.Contains("Game/ExtraColor/Gray.json: Patterns: expected a list of 4 image paths"));
    EXPECT_TRUE(log.Contains("Extra colour image Game/ExtraColor/Red/Mini_2 could not be loaded"));
    EXPECT_TRUE(log.Contains("has no pattern 4"));
}

// The web build fetches the full patterns after the start: one asked for before it has
// arrived gives nothing (said once), and the same asset has it once it arrived.
TEST_F(ExtraColorTest, AnImageThatArrivesLaterIsFoundWhenAskedAgain) {
    reward_test::WriteExtraColorAsset(Assets(), "Red");
    const fs::path file = Assets() / "Game/ExtraColor/Red/Pattern_2.png";
    const fs::path aside = Assets() / "Pattern_2.png.aside";
    fs::rename(file, aside);

    auto red = Manager().GetExtraColor(ExtraColorType::Red);
    ASSERT_TRUE(red);
    engine::LogCapture log;
    EXPECT_FALSE(red->Pattern(2));
    EXPECT_FALSE(red->Pattern(2));
    EXPECT_TRUE(log.Contains("Extra colour image Game/ExtraColor/Red/Pattern_2 is not there (yet)"));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);

    fs::rename(aside, file);
    auto pattern = red->Pattern(2);
    ASSERT_TRUE(pattern);
    EXPECT_EQ(red->Pattern(2), pattern);  // decoded once
}

// A full pattern is a few MB at art resolution: held while a stage or the won pattern's
// square (made on its texture) uses it, let go after that and decoded again when asked
// for. The small images stay once decoded.
TEST_F(ExtraColorTest, AFullPatternIsHeldOnlyWhileInUse) {
    reward_test::WriteExtraColorAsset(Assets(), "Red");
    auto red = Manager().GetExtraColor(ExtraColorType::Red);
    ASSERT_TRUE(red);
    auto pattern = red->Pattern(1);
    ASSERT_TRUE(pattern);
    EXPECT_EQ(red->Pattern(1), pattern);

    std::shared_ptr<engine::render::Texture2D> texture = pattern->GetTexture();
    pattern.reset();
    auto onSameTexture = red->Pattern(1);
    ASSERT_TRUE(onSameTexture);
    EXPECT_EQ(onSameTexture->GetTexture(), texture);  // not a second copy of the pixels

    std::weak_ptr<engine::render::Texture2D> gone = texture;
    const int width = texture->Width();
    texture.reset();
    onSameTexture.reset();
    EXPECT_TRUE(gone.expired());
    auto again = red->Pattern(1);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetTexture()->Width(), width);

    std::weak_ptr<engine::render::Sprite> mini = red->MiniPattern(1);
    std::weak_ptr<engine::render::Sprite> spray = red->SprayPattern(1);
    EXPECT_FALSE(mini.expired());
    EXPECT_FALSE(spray.expired());
}
