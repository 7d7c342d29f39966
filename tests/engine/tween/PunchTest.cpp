// Punches and shakes: a decaying swing that ends exactly at the start value.
#include <cmath>
#include <vector>

#include "TweenFixture.h"
#include "engine/core/Random.h"
#include "engine/tween/PathTween.h"

using namespace tweentest;

namespace {

constexpr double FINE = 1.0 / 1000.0;

class PunchTest : public TweenTestBase {
protected:
    // Samples f every millisecond until the tween ends.
    std::vector<float> Sample(const Tween& tween, const std::function<float()>& f) {
        std::vector<float> out;
        while (tween.IsActive()) {
            rt.Step(FINE);
            out.push_back(f());
        }
        return out;
    }
    // Largest distance from zero between sign changes: one entry per swing.
    static std::vector<float> SwingPeaks(const std::vector<float>& offsets) {
        std::vector<float> peaks;
        float peak = 0;
        int sign = 0;
        for (float v : offsets) {
            int s = v > 1e-6f ? 1 : (v < -1e-6f ? -1 : 0);
            if (s != 0 && sign != 0 && s != sign) {
                peaks.push_back(peak);
                peak = 0;
            }
            if (s != 0) sign = s;
            peak = std::max(peak, std::fabs(v));
        }
        if (peak > 0) peaks.push_back(peak);
        return peaks;
    }
};

TEST_F(PunchTest, PunchSwingsWithDecayAndEndsExactlyAtTheStart) {
    struct Case {
        float punch, seconds;
        int vibrato;
        float elasticity;
        size_t swings;  // vibrato x seconds segments (at least 2); the last one only returns to rest
    };
    const std::vector<Case> cases = {
        {0.25f, 0.3f, 2, 1.0f, 1},  // the gift bar's full-fill punch
        {0.1f, 1.0f, 4, 0.5f, 3},   // the gift box's punch
        {0.2f, 0.5f, 10, 1.0f, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("vibrato " + std::to_string(c.vibrato) + " elasticity " + std::to_string(c.elasticity));
        Transform* t = MakeTransform();
        const Vector3 start(0.8f, 0.7f, 1.0f);
        t->SetLocalScale(start);
        Tween punch =
            Tweens::PunchScale(t, Vector3(c.punch), c.seconds, c.vibrato, c.elasticity).SetEase(Ease::InOutQuad);
        std::vector<float> offsets = Sample(punch, [&] { return t->LocalScale().x - start.x; });
        EXPECT_EQ(t->LocalScale(), start);
        EXPECT_NEAR(offsets.size() * FINE, c.seconds, 2 * FINE);

        std::vector<float> peaks = SwingPeaks(offsets);
        ASSERT_EQ(peaks.size(), c.swings);
        EXPECT_NEAR(peaks[0], c.punch, 1e-4);  // the first swing reaches the full punch
        // Each swing is weaker than the last one to the same side (and than the last one
        // at all when the punch is fully elastic).
        for (size_t i = 2; i < peaks.size(); ++i) EXPECT_LT(peaks[i], peaks[i - 2]) << "swing " << i;
        if (c.elasticity == 1.0f) {
            for (size_t i = 1; i < peaks.size(); ++i) EXPECT_LT(peaks[i], peaks[i - 1]) << "swing " << i;
        }
        // The first swing back goes as far as elasticity says, less the decay.
        const float n = std::max(2.0f, std::floor(c.vibrato * c.seconds));
        if (peaks.size() > 1) {
            EXPECT_NEAR(peaks[1], c.punch * (1 - 1 / n) * c.elasticity, 1e-3);
        }
    }
}

TEST_F(PunchTest, NoElasticityNeverCrossesTheStart) {
    Transform* t = MakeTransform();
    t->SetLocalPosition({3, 4, 5});
    Tween punch = Tweens::PunchPosition(t, {0, 2, 0}, 0.6f, 10, 0.0f);
    std::vector<float> offsets = Sample(punch, [&] { return t->LocalPosition().y - 4.0f; });
    for (float v : offsets) EXPECT_GE(v, -1e-5f);
    EXPECT_GT(*std::max_element(offsets.begin(), offsets.end()), 1.9f);
    EXPECT_EQ(t->LocalPosition(), Vector3(3, 4, 5));
}

TEST_F(PunchTest, RotationPunchTurnsAboutTheAxisAndComesBackExactly) {
    Transform* t = MakeTransform();
    const Quaternion start = math::Euler(0, 0, 30);
    t->SetLocalRotation(start);
    Tween punch = Tweens::PunchRotation(t, {0, 0, 50}, 0.75f, 10, 1.0f).SetEase(Ease::InOutQuad);
    std::vector<float> angles = Sample(punch, [&] { return math::WrapAngle(t->LocalEulerAngles().z - 30.0f); });
    EXPECT_EQ(t->LocalRotation(), start);
    std::vector<float> peaks = SwingPeaks(angles);
    ASSERT_GE(peaks.size(), 3u);
    EXPECT_NEAR(peaks[0], 50.0f, 0.05f);
    for (size_t i = 1; i < peaks.size(); ++i) EXPECT_LT(peaks[i], peaks[i - 1]);
}

TEST_F(PunchTest, EndlessPunchRestartsFromTheSameRestValue) {
    Transform* t = MakeTransform();
    Tweens::PunchScale(t, Vector3(0.3f), 0.5f, 10, 1).SetLoops(-1);
    float largest = 0;
    for (int i = 0; i < 3000; ++i) {
        rt.Step(FINE);
        largest = std::max(largest, std::fabs(t->LocalScale().x - 1.0f));
    }
    EXPECT_LE(largest, 0.3f + 1e-5f);  // no drift: every pass starts from the same rest
    EXPECT_NEAR(largest, 0.3f, 1e-3f);
    Tween::Kill(t, true);
    EXPECT_EQ(t->LocalScale(), Vector3(1));
}

TEST_F(PunchTest, KillCompletingAPunchPutsItBackAtRest) {
    Transform* t = MakeTransform();
    t->SetLocalPosition({1, 1, 0});
    Tween punch = Tweens::PunchPosition(t, {1, 0, 0}, 1.0f);
    Frames(10);
    EXPECT_NE(t->LocalPosition(), Vector3(1, 1, 0));
    punch.Kill(true);
    EXPECT_EQ(t->LocalPosition(), Vector3(1, 1, 0));
}

TEST_F(PunchTest, ShakeStaysWithinItsStrengthAndEndsAtRest) {
    Random::InitState(7);
    Transform* t = MakeTransform();
    t->SetLocalPosition({2, 2, 2});
    Tween shake = Tweens::ShakePosition(t, 0.5f, {0.5f, 0.25f, 0});
    float maxX = 0, maxY = 0;
    bool movedZ = false;
    Sample(shake, [&] {
        Vector3 d = t->LocalPosition() - Vector3(2, 2, 2);
        maxX = std::max(maxX, std::fabs(d.x));
        maxY = std::max(maxY, std::fabs(d.y));
        movedZ |= d.z != 0;
        return 0.0f;
    });
    EXPECT_LE(maxX, 0.5f + 1e-5f);
    EXPECT_LE(maxY, 0.25f + 1e-5f);
    EXPECT_GT(maxX + maxY, 0.1f);
    EXPECT_FALSE(movedZ);
    EXPECT_EQ(t->LocalPosition(), Vector3(2, 2, 2));
}

}  // namespace
