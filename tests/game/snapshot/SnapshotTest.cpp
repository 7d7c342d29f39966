// The level snapshot and the share picture: file name and place, the log line, the
// overwrite, a failed write, and the share photograph's size and replacement.
#include <fstream>

#include "PiecesFixture.h"
#include "game/gameplay/background/BackgroundController.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "game/gameplay/snapshot/SnapForShare.h"
#include "game/gameplay/snapshot/SnapShotCamera.h"

namespace pieces_test {
namespace {

using engine::render::Texture2D;

// Frames enough for a snapshot's file to be encoded and written.
constexpr int SAVE_FRAMES = 20;

// A file that cannot be opened yields an empty vector rather than an error, so a comparison with
// real PNG bytes fails instead of passing by accident.
std::vector<uint8_t> ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Puts one flat-coloured sprite on the canvas, so that a single pixel tells which picture a
// photograph shows. Tests tint it through picture between snapshots and read from handed what the
// snapshot camera passed on.
class SnapshotTest : public PiecesTest {
protected:
    void SetUp() override {
        PiecesTest::SetUp();
        Build();
        pieces.Background->PrepareEasel(nullptr);
        harness->StepSeconds(1.1);
        // A finished "picture": a solid square on the canvas.
        auto tex = Texture2D::Create(4, 4);
        // Red and blue are both non-zero so that a later blue tint gives a distinct colour: {200,
        // 30, 40} times {0, 0, 1} is {0, 0, 40}.
        tex->Fill({200, 30, 40, 255});
        tex->Apply();
        auto* go = engine::GameObject::Create("Picture");
        go->GetTransform()->SetPosition(CanvasCenter());
        go->GetTransform()->SetLocalScale({200, 200, 1});
        picture = go->AddComponent<engine::render::SpriteRenderer>();
        picture->SetSprite(engine::render::Sprite::Create(tex));
        picture->SetSortingLayerName("Picture");
        // Stands in for the level select's update: each finished save is recorded in order, with
        // its level index and sprite.
        pieces.Snapshot->_addLevelToUpdate = [this](int index, std::shared_ptr<engine::render::Sprite> s) {
            handed.push_back({index, std::move(s)});
        };
    }
    // Spells the name out instead of calling GetFileName, so a changed naming scheme shows up as a
    // file that is not found.
    std::filesystem::path SnapFile(int index) { return root / "data" / ("Level_" + std::to_string(index) + ".png"); }
    engine::render::SpriteRenderer* picture = nullptr;
    std::vector<std::pair<int, std::shared_ptr<engine::render::Sprite>>> handed;
};

TEST_F(SnapshotTest, FinishingALevelWritesItsSnapshotAndLogsWhere) {
    using Game::Gameplay::Snapshot::SnapShotCamera;
    EXPECT_EQ(SnapShotCamera::GetFileName(0), "Level_0.png");
    EXPECT_EQ(SnapShotCamera::GetFileName(172), "Level_172.png");

    harness->Logs().Clear();
    pieces.Snapshot->DoSnapShot(0);
    EXPECT_TRUE(pieces.Snapshot->CameraComponent()->Enabled());
    harness->Step(1);
    EXPECT_FALSE(pieces.Snapshot->CameraComponent()->Enabled()) << "the camera is only on for the photograph's frame";
    // The file is encoded a band of rows a frame and appears whole once all are done.
    const int frames = (866 + SnapShotCamera::ROWS_PER_FRAME - 1) / SnapShotCamera::ROWS_PER_FRAME;
    // One step has already run, so this brings the total to frames - 2, and the two steps further
    // down bring it to exactly frames. The count is rounded up because a last, partly filled band
    // still takes a frame of its own.
    harness->Step(frames - 3);
    EXPECT_FALSE(std::filesystem::exists(SnapFile(0))) << "not all rows are encoded yet";
    EXPECT_TRUE(handed.empty());
    harness->Step(2);
    ASSERT_TRUE(std::filesystem::exists(SnapFile(0)));
    // The temporary file beside it must be gone too, otherwise each save would leave a second file
    // in the data folder.
    EXPECT_FALSE(std::filesystem::exists(SnapFile(0).string() + ".tmp"));
    auto png = Texture2D::LoadPNGFile(SnapFile(0).string());
    ASSERT_TRUE(png);
    EXPECT_EQ(png->Width(), 666);
    EXPECT_EQ(png->Height(), 866);
    // The middle of the 666 x 866 photograph, which the square covers; (4, 4) below lies near a
    // corner, outside it.
    EXPECT_EQ(png->GetPixel32(333, 433), (engine::render::Color32{200, 30, 40, 255})) << "shows the picture";
    EXPECT_EQ(png->GetPixel32(4, 4), (engine::render::Color32{255, 253, 248, 255})) << "on plain canvas, no easel";
    const std::string folder = (root / "data").string() + "/";
    EXPECT_TRUE(harness->Logs().Contains("Saved Level_0.png in " + folder + " path"));
    EXPECT_EQ(pieces.Snapshot->LastSnapIndex, 0);
    ASSERT_TRUE(pieces.Snapshot->LastSnapSprite);
    EXPECT_EQ(pieces.Snapshot->LastSnapSprite->Pivot(), engine::Vector2(0.5f, 0.5f));
    ASSERT_EQ(handed.size(), 1u) << "the level select hears of it once the file is there";
    EXPECT_EQ(handed[0].first, 0);
    // Compares pointers: the receiver gets the very sprite kept in LastSnapSprite, not an equal
    // copy.
    EXPECT_EQ(handed[0].second, pieces.Snapshot->LastSnapSprite);
    // The stored file holds the photograph as a one-go encoding of it would.
    EXPECT_EQ(ReadBytes(SnapFile(0)), pieces.Snapshot->LastSnapSprite->GetTexture()->EncodeToPNG());
}

// A save still running is never lost: the next level's snapshot, or the camera going with
// its scene, finishes it on the spot.
TEST_F(SnapshotTest, ASaveStillRunningIsFinishedByTheNextOneOrWhenTheCameraGoes) {
    pieces.Snapshot->DoSnapShot(4);
    // Enough frames for the photograph to be taken and the encoding to begin, but not to end.
    harness->Step(2);
    ASSERT_FALSE(std::filesystem::exists(SnapFile(4)));
    // Tinted after level 4's photograph but before its file exists: the file must still show the
    // old colour, so the pending save may not read the scene again.
    picture->SetColor({0, 0, 1, 1});
    pieces.Snapshot->DoSnapShot(5);
    // No frame has been stepped since DoSnapShot(5), so level 4's file can only have been written
    // inside that call.
    ASSERT_TRUE(std::filesystem::exists(SnapFile(4)));
    auto first = Texture2D::LoadPNGFile(SnapFile(4).string());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetPixel32(333, 433), (engine::render::Color32{200, 30, 40, 255})) << "level 4's own picture";
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0].first, 4);

    // Level 5 must be photographed before its camera is destroyed; only the encoding is left to
    // finish then.
    harness->Step(2);
    ASSERT_FALSE(std::filesystem::exists(SnapFile(5)));
    engine::Object::Destroy(pieces.Snapshot->GetGameObject());
    harness->Step(1);
    ASSERT_TRUE(std::filesystem::exists(SnapFile(5)));
    auto second = Texture2D::LoadPNGFile(SnapFile(5).string());
    ASSERT_TRUE(second);
    EXPECT_EQ(second->GetPixel32(333, 433), (engine::render::Color32{0, 0, 40, 255}));
}

TEST_F(SnapshotTest, FinishingTheSameLevelAgainOverwritesItsSnapshot) {
    pieces.Snapshot->DoSnapShot(3);
    harness->Step(SAVE_FRAMES);
    picture->SetColor({0, 0, 1, 1});
    pieces.Snapshot->DoSnapShot(3);
    harness->Step(SAVE_FRAMES);
    auto png = Texture2D::LoadPNGFile(SnapFile(3).string());
    ASSERT_TRUE(png);
    EXPECT_EQ(png->GetPixel32(333, 433), (engine::render::Color32{0, 0, 40, 255}));
    // The same index is reported again, since the picture behind it has changed.
    EXPECT_EQ(handed.size(), 2u);
}

TEST_F(SnapshotTest, AFailedWriteIsLoggedAndNothingIsHandedOver) {
    // The data folder is a plain file: nothing can be written below it.
    std::filesystem::path blocked = root / "blocked";
    // The temporary stream closes at the end of this statement, so the file is on disk before it
    // is made the data path.
    std::ofstream(blocked) << "x";
    engine::Application::SetPersistentDataPath(blocked);
    harness->Logs().Clear();
    pieces.Snapshot->DoSnapShot(1);
    harness->Step(SAVE_FRAMES);
    // The failure must name the file; the next check rules out that the name came from the success
    // line.
    EXPECT_TRUE(harness->Logs().Contains("Level_1.png"));
    EXPECT_FALSE(harness->Logs().Contains("Saved Level_1.png"));
    EXPECT_TRUE(handed.empty());
    EXPECT_FALSE(pieces.Snapshot->CameraComponent()->Enabled());
}

TEST_F(SnapshotTest, SharePhotographsTheCanvasAndASecondPressReplacesTheFirst) {
    std::vector<std::shared_ptr<Texture2D>> shared;
    // Holds a local by reference, so each routine has to finish within this test; the steps after
    // each start allow for that.
    pieces.Share->_share = [&](const std::shared_ptr<Texture2D>& t) { shared.push_back(t); };

    pieces.Share->StartRoutine(pieces.Share->SnapTexture());
    EXPECT_FALSE(pieces.Share->FinishedSnap);
    harness->Step(2);
    ASSERT_EQ(shared.size(), 1u);
    // A weak pointer watches the first photograph without keeping it alive.
    std::weak_ptr<Texture2D> first = shared[0];
    EXPECT_EQ(shared[0]->Width(), pieces.Canvas->ObjectWidth_Pixel);
    EXPECT_EQ(shared[0]->Height(), pieces.Canvas->ObjectHeight_Pixel);
    EXPECT_EQ(shared[0]->GetPixel32(shared[0]->Width() / 2, shared[0]->Height() / 2),
              (engine::render::Color32{200, 30, 40, 255}));
    EXPECT_FALSE(pieces.Share->CameraComponent()->Enabled()) << "never left drawing over the screen";

    // Drops the test's own strong reference, without which the first photograph could not expire
    // whatever the share code did.
    shared.clear();
    pieces.Share->StartRoutine(pieces.Share->SnapTexture());
    // Checked before any step, so the old picture has to be released in the part of the routine
    // that StartRoutine runs at once.
    EXPECT_TRUE(first.expired()) << "the first photograph is freed before the new one is taken";
    harness->Step(2);
    EXPECT_EQ(shared.size(), 1u);
    EXPECT_EQ(pieces.Share->GetPicture(), shared[0]);
    pieces.Share->Clear();
    EXPECT_EQ(pieces.Share->GetPicture(), nullptr);
}

TEST_F(SnapshotTest, ShareWithoutAMeasuredCanvasLogsThatThereIsNoPicture) {
    // A canvas of zero pixels gives the photograph no size, so the routine must end with the log
    // line and without calling _share.
    pieces.Canvas->ObjectWidth_Pixel = pieces.Canvas->ObjectHeight_Pixel = 0;
    int shares = 0;
    pieces.Share->_share = [&](const std::shared_ptr<Texture2D>&) { ++shares; };
    harness->Logs().Clear();
    pieces.Share->StartRoutine(pieces.Share->SnapTexture());
    harness->Step(2);
    EXPECT_EQ(shares, 0);
    EXPECT_TRUE(harness->Logs().Contains("Picture for share is null!"));
}

}  // namespace
}  // namespace pieces_test
