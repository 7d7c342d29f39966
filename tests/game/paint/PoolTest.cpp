// The object pooler and the paint blobs it hands out.
#include <gtest/gtest.h>

#include <cmath>

#include "PaintingFixture.h"
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "game/gameplay/paint/PaintMask.h"

namespace {

using namespace engine;
using Game::Gameplay::Paint::NullReferenceError;
using Game::Gameplay::Paint::ObjectPooler;
using Game::Gameplay::Paint::PaintMask;
using Game::Gameplay::Paint::Pool;
using State = PaintMask::PaintMaskState;

// A pooler with one plain pool "Box" of `size`, awake.
ObjectPooler* BoxPooler(int size) {
    // The object stays switched off while the component and its pool list are set up. The pooler
    // builds its pools from PoolsList when it wakes, so switching it on earlier would build them
    // from an empty list.
    auto* go = GameObject::Create("Pooler");
    go->SetActive(false);
    auto* pooler = go->AddComponent<ObjectPooler>();
    auto pool = std::make_shared<Pool>();
    pool->Tag = "Box";
    pool->Size = size;
    pool->ObjectTemplate = [] { return GameObject::Create("Box"); };
    pooler->PoolsList = {pool};
    go->SetActive(true);
    return pooler;
}

// A snapshot in pool order, with a null entry where an object was destroyed. It does not follow
// later growth, so callers take it again after spawning. An unknown tag throws from at().
std::vector<GameObject*> Objects(ObjectPooler& p, const std::string& tag) {
    std::vector<GameObject*> out;
    for (auto& r : p.PoolDictionary.at(tag)) out.push_back(r.Get());
    return out;
}

TEST(Pool, GrowsByOneWhenExhaustedAndReusesFromTheStartAfterDisable) {
    struct Case {
        int size, spawns, expectedSize;
    };
    // An empty pool that must grow at once, a pool used exactly up, and a pool of 3 asked for 5:
    // the first three spawns take the existing objects, the last two append one each.
    for (Case c : {Case{0, 1, 1}, Case{3, 3, 3}, Case{3, 5, 5}}) {
        app::Harness h;
        ObjectPooler* p = BoxPooler(c.size);
        EXPECT_EQ(int(Objects(*p, "Box").size()), c.size);
        std::vector<GameObject*> spawned;
        for (int i = 0; i < c.spawns; ++i)
            spawned.push_back(p->SpawnFromPool("Box", {float(i), 2, 0}, Quaternion(1, 0, 0, 0)));
        auto all = Objects(*p, "Box");
        ASSERT_EQ(int(all.size()), c.expectedSize) << c.size;
        for (int i = 0; i < c.spawns; ++i) {
            EXPECT_EQ(spawned[i], all[i]);  // list order, new ones appended
            EXPECT_TRUE(spawned[i]->ActiveSelf());
            EXPECT_FLOAT_EQ(spawned[i]->GetTransform()->Position().x, float(i));
        }
        p->DisablePool("Box");
        for (auto* go : all) EXPECT_FALSE(go->ActiveSelf());
        // With everything off again the search starts from the front, so the first object comes
        // back and not the one after the last spawn.
        EXPECT_EQ(p->SpawnFromPool("Box", {}, Quaternion(1, 0, 0, 0)), all[0]);
    }
}

TEST(Pool, TakesTheFirstSwitchedOffObjectHoweverObjectsWereSwitchedOff) {
    // Random spawns among objects switched off one by one, destroyed, or switched off
    // while the pool's holder was off: each spawn must take what a scan of the pool in
    // creation order takes, and grow the pool only when nothing is off.
    app::Harness h;
    ObjectPooler* p = BoxPooler(8);
    // Switching this parent off leaves each child's own ActiveSelf as it was, so a spawn must not
    // mistake such children for free objects.
    Transform* holder = Objects(*p, "Box")[0]->GetTransform()->Parent();
    uint32_t seed = 12345;
    // A small generator with a fixed seed, so a failing step number can be reproduced. Unsigned
    // overflow wraps by definition, and the low 8 bits are dropped because they repeat with short
    // periods. n must not be zero.
    auto next = [&](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    for (int step = 0; step < 400; ++step) {
        auto all = Objects(*p, "Box");
        // Of ten values, 0 to 4 spawn, 5 to 7 switch one object off, 8 toggles the holder and 9
        // destroys an object, the last only on every third step, so the pool is not emptied too
        // fast.
        const uint32_t what = next(10);
        if (what < 5) {
            // The plain scan the pooler is compared with: destroyed entries are skipped and the
            // first object whose own switch is off wins. It has to run before the spawn, which
            // changes that switch.
            GameObject* want = nullptr;
            for (GameObject* go : all)
                if (go && !go->ActiveSelf()) {
                    want = go;
                    break;
                }
            // When nothing was off, the result must be the newly appended object. The list is read
            // again for that, since the earlier snapshot ends before it.
            GameObject* got = p->SpawnFromPool("Box", {}, Quaternion(1, 0, 0, 0));
            if (want)
                ASSERT_EQ(got, want) << "step " << step;
            else
                ASSERT_EQ(got, Objects(*p, "Box").back()) << "step " << step;
        } else if (what < 8) {
            if (GameObject* go = all[next(uint32_t(all.size()))]) go->SetActive(false);
        } else if (what < 9) {
            holder->GetGameObject()->SetActive(!holder->GetGameObject()->ActiveSelf());
        } else if (GameObject* go = all[next(uint32_t(all.size()))]; go && step % 3 == 0) {
            // No frame is stepped in this loop, so the object is destroyed at once for the next
            // scan to meet its emptied slot.
            h.GetRuntime().DestroyImmediate(go);
        }
    }
    // Shows that the growing branch was really reached during the run.
    EXPECT_GT(Objects(*p, "Box").size(), 8u);
}

TEST(Pool, MissingTagRaisesOnSpawnAndWarnsOtherwise) {
    app::Harness h;
    ObjectPooler* p = BoxPooler(1);
    try {
        p->SpawnFromPool("Nope", {}, Quaternion(1, 0, 0, 0));
        FAIL() << "no error raised";
    } catch (const NullReferenceError& e) {
        EXPECT_STREQ(e.what(), "$Can't find object of tag: {tag}. Please check inserted tag.");
    }
    // Only warnings from the two calls below may count, one from each, which makes the expected 2.
    h.Logs().Clear();
    p->DisablePool("Nope");
    p->ChangePaintMasksState(State::ExtraColor);  // this pooler has no paint pool
    int warnings = 0;
    for (const auto& line : h.Logs().Lines())
        if (line.level == LogLevel::Warning && line.message == ObjectPooler::MISSING_TAG_MESSAGE) ++warnings;
    EXPECT_EQ(warnings, 2);
    EXPECT_TRUE(Objects(*p, "Box")[0]->IsAlive());
}

// The pooler is never switched on, so it has no pools yet. Unlike an unknown tag on a woken
// pooler, this must pass without a warning.
TEST(Pool, DisableBeforeThePoolsExistDoesNothing) {
    app::Harness h;
    auto* go = GameObject::Create("Pooler");
    go->SetActive(false);
    auto* p = go->AddComponent<ObjectPooler>();
    h.Logs().Clear();
    p->DisablePool("Box");
    EXPECT_EQ(h.Logs().Count(LogLevel::Warning), 0);
}

TEST(Pool, DuplicateTagIsReportedAndTheFirstPoolKeepsIt) {
    app::Harness h;
    auto* go = GameObject::Create("Pooler");
    go->SetActive(false);
    auto* p = go->AddComponent<ObjectPooler>();
    for (int size : {2, 5}) {
        auto pool = std::make_shared<Pool>();
        pool->Tag = "Box";
        pool->Size = size;
        p->PoolsList.push_back(pool);
    }
    go->SetActive(true);
    // A size of 2 shows that the second pool neither replaced the first (5) nor was added to it
    // (7).
    EXPECT_EQ(Objects(*p, "Box").size(), 2u);
    EXPECT_GE(h.Logs().Count(LogLevel::Error), 1);
}

// A blob is a round disc: it takes no turn, whatever the pool spawned it with.
TEST(PaintBlob, TakesColourStateAndSizeFromTheGameDataAndNoTurn) {
    for (bool extra : {false, true}) {
        painting_test::PaintingScene s;
        // Set before the spawn, because a blob takes its state from this flag as it is spawned.
        s.Links().StageUseExtraColor = extra;
        GameObject* go = s.pooler->SpawnFromPool("PaintMask", {1, 2, 0}, math::Euler(0, 0, 40));
        auto* blob = go->GetComponent<PaintMask>();
        ASSERT_TRUE(blob);
        EXPECT_EQ(blob->State, extra ? State::ExtraColor : State::Default);
        EXPECT_EQ(blob->_renderer->GetGameObject()->ActiveSelf(), !extra);
        EXPECT_EQ(blob->_extraColorMask->ActiveSelf(), extra);
        EXPECT_EQ(blob->_renderer->GetColor(), s.Links().CurrentTemplateColor);
        // Before any frame has run the blob has no size; it grows to its target within the 0.35 s
        // stepped below.
        EXPECT_FLOAT_EQ(go->GetTransform()->LocalScale().x, 0.0f);
        EXPECT_NEAR(go->GetTransform()->EulerAngles().z, 0.0f, 0.01f);
        s.H().StepSeconds(0.35);
        const float target = blob->TargetScale();
        EXPECT_GE(target, PaintMask::min_Size);
        EXPECT_LE(target, PaintMask::max_Size);
        EXPECT_NEAR(go->GetTransform()->LocalScale().x, target, 1e-4f);
    }
}

// Growing blobs are shown on one ladder of scales (so that blobs share scaled copies),
// never above their own size, and end at exactly their own size.
TEST(PaintBlob, GrowsOnAScaleLadderSharedByAllBlobsAndEndsAtItsOwnSize) {
    painting_test::PaintingScene s;
    std::vector<GameObject*> blobs;
    for (int i = 0; i < 3; ++i) blobs.push_back(s.pooler->SpawnFromPool("PaintMask", {float(i), 0, 0}, Quaternion()));
    int onRungs = 0;
    for (int frame = 0; frame < 30; ++frame) {
        s.H().Step();
        for (GameObject* go : blobs) {
            const float scale = go->GetTransform()->LocalScale().x,
                        target = go->GetComponent<PaintMask>()->TargetScale();
            ASSERT_LE(scale, target);
            // The final size need not be a rung, and zero has no logarithm.
            if (scale == target || scale == 0) continue;
            // Rungs are whole powers of one ratio, so the logarithm divided by the step is a whole
            // number: a scale of exp(-5 * GROW_SCALE_STEP) gives -5.
            const float rung = std::log(scale) / PaintMask::GROW_SCALE_STEP;
            EXPECT_NEAR(rung, std::round(rung), 1e-3f) << "frame " << frame << ": a scale off the ladder";
            ++onRungs;
        }
    }
    // Guards against a loop that skipped nearly everything: 3 blobs over 30 frames give at most 90
    // samples.
    EXPECT_GT(onRungs, 20);
    for (GameObject* go : blobs)
        EXPECT_EQ(go->GetTransform()->LocalScale().x, go->GetComponent<PaintMask>()->TargetScale());
}

TEST(PaintBlob, StateSwitchTouchesOnlyActiveBlobsAndFadesTheColour) {
    painting_test::PaintingScene s;
    GameObject* active = s.pooler->SpawnFromPool("PaintMask", {0, 0, 0}, Quaternion(1, 0, 0, 0));
    // The first spawn took entry 0, so entry 1 is still switched off.
    auto* idle = Objects(*s.pooler, "PaintMask")[1]->GetComponent<PaintMask>();
    auto* blob = active->GetComponent<PaintMask>();
    s.pooler->ChangePaintMasksState(State::ExtraColor);
    EXPECT_EQ(blob->State, State::ExtraColor);
    EXPECT_TRUE(blob->_extraColorMask->ActiveSelf());  // the pattern shows at once
    EXPECT_EQ(idle->State, State::Default);
    s.H().StepSeconds(0.35);
    EXPECT_NEAR(blob->_renderer->GetColor().a, 0.0f, 1e-3f);
    // After a fade the renderer's object stays on with a transparent colour, whereas a blob
    // spawned as a pattern has it switched off.
    EXPECT_TRUE(blob->_renderer->GetGameObject()->ActiveSelf());

    s.pooler->ChangePaintMasksState(State::Default);
    EXPECT_TRUE(blob->_extraColorMask->ActiveSelf());  // stays until the colour is back
    s.H().StepSeconds(0.35);
    EXPECT_NEAR(blob->_renderer->GetColor().a, 1.0f, 1e-3f);
    EXPECT_FALSE(blob->_extraColorMask->ActiveSelf());
}

TEST(PaintBlob, BlobSpawnedAsPatternComesBackToColour) {
    painting_test::PaintingScene s;
    s.Links().StageUseExtraColor = true;
    auto* blob = s.pooler->SpawnFromPool("PaintMask", {0, 0, 0}, Quaternion(1, 0, 0, 0))->GetComponent<PaintMask>();
    EXPECT_FALSE(blob->_renderer->GetGameObject()->ActiveSelf());
    // The argument decides the state here, as StageUseExtraColor is still true. The renderer's
    // object must be switched on again at once, or the returning colour would not be drawn.
    blob->Transform(State::Default);
    EXPECT_TRUE(blob->_renderer->GetGameObject()->ActiveSelf());
    s.H().StepSeconds(0.35);
    EXPECT_NEAR(blob->_renderer->GetColor().a, 1.0f, 1e-3f);
}

}  // namespace
