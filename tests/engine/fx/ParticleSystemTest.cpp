// Particle births by rate and burst, deaths by lifetime, emission switched off mid-run,
// simulation spaces and gravity, through real frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/ParticleSystemRenderer.h"

using namespace engine;

namespace {

class ParticleTest : public ::testing::Test {
protected:
    // The common starting point is ten births a second with a life of one second, which settles at
    // about ten live particles. Zero speed keeps them where they are born, and the fixed seed
    // makes runs repeatable. Tests change the fields before they step.
    ParticleSystem* System() {
        auto* ps = GameObject::Create("fx")->AddComponent<ParticleSystem>();
        ps->randomSeed = 7;
        ps->startLifetime = 1;
        ps->startSpeed = 0;
        ps->emission.rateOverTime = 10;
        return ps;
    }
    void Run(float seconds) {
        // Rounding gives the intended number of frames even if the float product lands slightly
        // below a whole number, where a plain cast would lose one.
        for (int i = 0, n = static_cast<int>(std::lround(seconds * 60)); i < n; ++i) rt.Step(1.0 / 60.0);
    }
    static float YoungestAge(const ParticleSystem& ps) {
        // With no particles the result stays at this huge value and any "at least" check would
        // pass, so callers must first make sure that something is alive.
        float age = 1e9f;
        for (auto& p : ps.Particles()) age = std::min(age, p.age);
        return age;
    }
    Runtime rt;
};

}  // namespace

TEST_F(ParticleTest, EmissionOffStopsBirthsWhileLiveParticlesFinish) {
    ParticleSystem* ps = System();
    Run(1.0f);
    const int live = ps->ParticleCount();
    EXPECT_NEAR(live, 10, 1);

    ps->emission.enabled = false;
    Run(0.5f);
    EXPECT_GT(ps->ParticleCount(), 0);
    EXPECT_LT(ps->ParticleCount(), live);
    EXPECT_GE(YoungestAge(*ps), 0.5f);  // nobody was born after the switch
    EXPECT_FALSE(ps->IsEmitting());
    // Together with the half second above this makes 1.05 seconds, longer than a lifetime, so
    // every particle is gone. The system still counts as playing, because only its emission was
    // switched off.
    Run(0.55f);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_TRUE(ps->IsPlaying());

    ps->emission.enabled = true;
    Run(0.5f);
    EXPECT_NEAR(ps->ParticleCount(), 5, 1);
}

TEST_F(ParticleTest, BurstsRespectTheParticleCapAndStopEndsTheSystem) {
    ParticleSystem* ps = System();
    ps->emission.rateOverTime = 0;
    // Each burst is a time and a count. Together they ask for 50 particles, so the cap of 40 lets
    // only 20 of the second burst's 30 through.
    ps->emission.bursts = {{0, 20}, {0.5f, 30}};
    ps->maxParticles = 40;
    ps->looping = false;
    ps->duration = 0.8f;
    // Stopping and clearing first makes Play begin a new cycle under the settings above, including
    // the burst at time 0.
    ps->Stop(ParticleStopBehavior::StopEmittingAndClear);
    ps->Play();
    EXPECT_EQ(ps->ParticleCount(), 20);  // a burst at 0 is there on the first frame
    Run(0.6f);
    EXPECT_EQ(ps->ParticleCount(), 40);  // the second burst is capped
    // At 1.1 seconds the 0.8 second cycle is over and the first burst has died, while particles
    // born at 0.5 live until about 1.5.
    Run(0.5f);
    EXPECT_FALSE(ps->IsPlaying());  // the cycle ran out; the later burst's particles live on
    EXPECT_TRUE(ps->IsAlive());
    Run(1.0f);
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticleTest, WorldSpaceParticlesStayWhereTheyWereBorn) {
    struct Case {
        ParticleSimulationSpace space;
        float expectX;
    };
    for (Case c : {Case{ParticleSimulationSpace::World, 0}, Case{ParticleSimulationSpace::Local, 5}}) {
        ParticleSystem* ps = System();
        ps->simulationSpace = c.space;
        // A zero radius puts the birth exactly at the object's origin, so the expected x needs no
        // allowance for the shape.
        ps->shape.radius = 0;
        ps->emission.rateOverTime = 0;
        ps->Emit(1);
        // The object moves after the birth and no frame runs in between. In world space the
        // particle stays at 0, while in local space it goes along to 5.
        ps->GetTransform()->SetPosition({5, 0, 0});
        EXPECT_NEAR(ps->WorldPosition(ps->Particles()[0]).x, c.expectX, 1e-5);
    }
}

TEST_F(ParticleTest, SpeedGravityAndLifetimeShapeTheFlight) {
    ParticleSystem* ps = System();
    ps->emission.rateOverTime = 0;
    // Zero angle and zero radius send the particle straight up from the origin, so only y has to
    // be worked out.
    ps->shape.angle = 0;
    ps->shape.radius = 0;
    ps->startSpeed = 2;
    ps->gravityModifier = 1;
    ps->endAlpha = 0;
    ps->startLifetime = 2;
    ps->Emit(1);
    Run(1.0f);
    const Particle& p = ps->Particles()[0];
    EXPECT_NEAR(p.velocity.y, 2 - 9.81f, 1e-3);
    // The particle is halfway through its two-second life, so alpha has faded halfway from 1 to 0.
    EXPECT_NEAR(ps->CurrentColor(p).a, 0.5f, 1e-3);
    // At this step size the integration ends about 9.81 / 120 = 0.08 away from the exact formula,
    // which the tolerance of 0.1 allows for.
    EXPECT_NEAR(p.position.y, 2 - 9.81f / 2, 0.1f);  // semi-implicit Euler at 60 Hz
}

TEST_F(ParticleTest, RendererDrawsOneSpritePerLiveParticle) {
    ParticleSystem* ps = System();
    ps->emission.rateOverTime = 0;
    ps->shape.radius = 0;
    ps->startSize = 0.5f;
    ps->simulationSpace = ParticleSimulationSpace::World;
    auto* renderer = ps->GetGameObject()->AddComponent<ParticleSystemRenderer>();
    auto texture = std::make_shared<render::Texture2D>(4, 8);
    renderer->SetSprite(render::Sprite::Create(texture));
    ps->Emit(3);
    Run(0.1f);
    ASSERT_EQ(renderer->Instances().size(), 3u);
    // The width is 0.5 and the texture measures 4 by 8, so the height must be 1.0.
    EXPECT_FLOAT_EQ(renderer->Instances()[0].size.y, 1.0f);  // the sprite's 1:2 shape is kept
    ps->GetTransform()->SetPosition({2, 0, 0});
    // Sync rebuilds the instances without running a frame. Their positions are relative to the
    // object, so a particle still at world x 0 now reads 0 - 2 = -2.
    renderer->Sync();
    EXPECT_NEAR(renderer->Instances()[0].position.x, -2, 1e-5);  // world particles stay put
    Run(1.0f);
    EXPECT_TRUE(renderer->Instances().empty());
}

TEST_F(ParticleTest, RendererDrawsSizesOnALadderSharedByAllParticles) {
    // A step of 0 turns the ladder off and sizes must pass through unchanged. Otherwise the
    // allowed sizes are e raised to whole multiples of the step.
    for (float step : {0.0f, 0.015f, 0.1f}) {
        ParticleSystem* ps = System();
        ps->emission.rateOverTime = 0;
        ps->startSize = {0.5f, 1.5f};
        ps->endSize = 2.2f;
        auto* renderer = ps->GetGameObject()->AddComponent<ParticleSystemRenderer>();
        renderer->SetSprite(render::Sprite::Create(std::make_shared<render::Texture2D>(8, 8)));
        renderer->sizeStep = step;
        ps->Emit(12);
        for (int frame = 0; frame < 20; ++frame) {
            Run(1 / 60.0f);
            ASSERT_EQ(renderer->Instances().size(), ps->Particles().size());
            for (size_t i = 0; i < ps->Particles().size(); ++i) {
                // The instance and the particle at the same index belong together, which the size
                // check above makes safe to index.
                const float drawn = renderer->Instances()[i].size.x, simulated = ps->CurrentSize(ps->Particles()[i]);
                if (step == 0) {
                    EXPECT_EQ(drawn, simulated);
                    continue;
                }
                // The logarithm turns the ladder into whole numbers. With step 0.1, a size of 1.17
                // has the logarithm 0.157, lies nearest rung 2 and is drawn as about 1.221.
                const float rung = std::log(drawn) / step;
                EXPECT_NEAR(rung, std::round(rung), 1e-3f) << "step " << step << ", a size off the ladder";
                // Being on a rung is not enough. The nearest one is at most half a step away on
                // the logarithmic scale.
                EXPECT_LE(std::fabs(std::log(drawn / simulated)), step / 2 + 1e-5f) << "the nearest rung";
            }
        }
    }
}
