// A scene whose paint or smoke pool is missing (a content fault) while the player
// sprays: each spawn is reported and skipped, and the game plays on instead of ending.
#include "tests/game/states/FlowFixture.h"

using namespace flow_test;
using Game::Gameplay::Paint::ObjectPooler;

namespace {

class MissingPoolTest : public FlowTest {};

TEST_F(MissingPoolTest, ASpawnFromAMissingPoolIsLoggedAndSkipped) {
    for (const char* tag : {ObjectPooler::PAINT_MASK_TAG, ObjectPooler::SPRAY_SMOKE_TAG}) {
        SCOPED_TRACE(tag);
        TearDown();
        SetUp();
        LaunchAndPin();
        Game::Core::GameEngine::ObjectPooler()->PoolDictionary.erase(tag);
        const auto canvas = Paint()->Canvas();
        engine::Vector2 from = ScreenOf({canvas.CanvasMinPosition.x + 1, canvas.CanvasCenterPosition.y - 1, 0});
        engine::Vector2 to = ScreenOf({canvas.CanvasMaxPosition.x - 1, canvas.CanvasCenterPosition.y - 1, 0});
        harness->Drag(from.x, from.y, to.x, to.y, 0.5);
        harness->StepSeconds(0.5);
        EXPECT_TRUE(harness->Logs().Contains(ObjectPooler::MISSING_TAG_MESSAGE, engine::LogLevel::Error));
        // Play goes on: the stage can still be ended and the next one pinned.
        EndStage();
        ASSERT_TRUE(harness->StepUntil([this] { return Player()->AllowInput; }, 10.0));
        EXPECT_EQ(Gameplay()->CurrentPicture()->CurrentStageIndex, 1);
    }
}

}  // namespace
