// Bodies integrated at the fixed step through real frames, and collider bounds.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/Rigidbody2D.h"

using namespace engine;

namespace {

class PhysicsTest : public ::testing::Test {
protected:
    // Gravity is switched off here so that the given velocity alone decides the motion; the
    // gravity test sets the scale again afterwards.
    Rigidbody2D* Body(Vector2 velocity, RigidbodyType2D type = RigidbodyType2D::Dynamic) {
        auto* b = GameObject::Create("body")->AddComponent<Rigidbody2D>();
        b->bodyType = type;
        b->gravityScale = 0;
        b->velocity = velocity;
        return b;
    }
    // Frames at 60 Hz: the 50 Hz fixed steps interleave with them as in the game.
    void Run(float seconds) {
        // Rounding keeps a product that lands just under a whole number from losing a frame.
        // Run(1) gives 60 frames, which hold 50 fixed steps; Run(0.5) gives 30 frames and 25
        // steps.
        for (int i = 0, n = static_cast<int>(std::lround(seconds * 60)); i < n; ++i) rt.Step(1.0 / 60.0);
    }
    Runtime rt;
};

}  // namespace

TEST_F(PhysicsTest, VelocityMovesOneUnitPerSecondOfFixedSteps) {
    // The expected numbers in these tests rest on this step length, so a changed default shows up
    // here first.
    EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), 0.02f);
    for (auto type : {RigidbodyType2D::Dynamic, RigidbodyType2D::Kinematic}) {
        Rigidbody2D* b = Body({1, 0}, type);
        b->SetPosition({2, 3});
        Run(1.0f);
        // 50 steps of 0.02 carry x from 2 to 3. One step too many or too few would be off by 0.02,
        // far beyond the tolerance.
        EXPECT_NEAR(b->Position().x, 3.0f, 1e-4);
        EXPECT_NEAR(b->Position().y, 3.0f, 1e-6);
    }
}

TEST_F(PhysicsTest, DragSlowsADynamicBodyOnly) {
    Rigidbody2D* dragged = Body({1, 0});
    dragged->drag = 2;
    Rigidbody2D* kinematic = Body({1, 0}, RigidbodyType2D::Kinematic);
    kinematic->drag = 2;
    Run(1.0f);
    // 50 steps of implicit damping: v = (1 / 1.04)^50.
    EXPECT_NEAR(dragged->velocity.x, std::pow(1 / 1.04, 50), 1e-4);
    // Summing the damped steps gives about 0.43, or 0.45 if each move came before its damping; the
    // range accepts either order but not the undamped distance of 1.
    EXPECT_LT(dragged->Position().x, 0.6f);
    EXPECT_GT(dragged->Position().x, 0.3f);
    EXPECT_FLOAT_EQ(kinematic->velocity.x, 1);
}

TEST_F(PhysicsTest, GravityActsByScaleOnDynamicBodies) {
    struct Case {
        RigidbodyType2D type;
        float scale;
        float vy;
    };
    // After one second the speed is -9.81 times the scale, so half the scale gives -4.905.
    // Kinematic and static bodies ignore a scale of 1.
    for (Case c : {Case{RigidbodyType2D::Dynamic, 1, -9.81f}, Case{RigidbodyType2D::Dynamic, 0.5f, -4.905f},
                   Case{RigidbodyType2D::Kinematic, 1, 0}, Case{RigidbodyType2D::Static, 1, 0}}) {
        Rigidbody2D* b = Body({0, 0}, c.type);
        b->gravityScale = c.scale;
        Run(1.0f);
        EXPECT_NEAR(b->velocity.y, c.vy, 1e-3);
        if (c.vy == 0) {
            EXPECT_EQ(b->Position().y, 0);
        }
    }
}

TEST_F(PhysicsTest, DisabledOrInactiveBodiesStayPut) {
    Rigidbody2D* b = Body({1, 0});
    b->GetGameObject()->SetActive(false);
    Run(0.5f);
    EXPECT_EQ(b->Position().x, 0);
    b->GetGameObject()->SetActive(true);
    Run(0.5f);
    // Only the 25 steps since reactivation count: 25 * 0.02 = 0.5. A body that caught up on its
    // inactive time would be at 1.
    EXPECT_NEAR(b->Position().x, 0.5f, 1e-4);
}

TEST_F(PhysicsTest, ColliderBoundsFollowTheTransform) {
    auto* go = GameObject::Create("box");
    auto* box = go->AddComponent<BoxCollider2D>();
    box->size = {2, 1};
    box->offset = {1, 0};
    go->GetTransform()->SetPosition({10, 5, 0});
    go->GetTransform()->SetLocalScale({2, 3, 1});
    Bounds2D b = box->Bounds();
    // The scale applies to offset and size alike: the centre is 10 + 1 * 2 = 12 and the half width
    // 2 * 2 / 2 = 2, giving 10 to 14. In y, 5 plus or minus 1 * 3 / 2 gives 3.5 to 6.5.
    EXPECT_NEAR(b.min.x, 10, 1e-5);
    EXPECT_NEAR(b.max.x, 14, 1e-5);
    EXPECT_NEAR(b.min.y, 3.5f, 1e-5);
    EXPECT_NEAR(b.max.y, 6.5f, 1e-5);
    EXPECT_NEAR(b.Center().x, 12, 1e-5);
    EXPECT_TRUE(box->OverlapPoint({13.9f, 6.4f}));
    EXPECT_FALSE(box->OverlapPoint({9.9f, 5}));

    go->GetTransform()->SetLocalScale({1, 1, 1});
    go->GetTransform()->SetEulerAngles({0, 0, 90});  // a rotated box: bounds enclose it
    // Bounds are a snapshot, so they are fetched again after the turn. The quarter turn swaps
    // width and height to 1 by 2 and swings the offset from (1, 0) to (0, 1), which puts the
    // centre at y = 5 + 1 = 6.
    b = box->Bounds();
    EXPECT_NEAR(b.Size().x, 1, 1e-5);
    EXPECT_NEAR(b.Size().y, 2, 1e-5);
    EXPECT_NEAR(b.Center().y, 6, 1e-5);
}
