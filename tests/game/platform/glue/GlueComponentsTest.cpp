// The platform glue: resolution decision, native message events and platform choice,
// and the small scene components (rotation, delayed destroy, spawn on destroy, links,
// developer keys).
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/platform/AutoDestuct.h"
#include "game/platform/GameHandler.h"
#include "game/platform/Messages.h"
#include "game/platform/MessagesPlatformNull.h"
#include "game/platform/OpenURL.h"
#include "game/platform/Rotate.h"
#include "game/platform/RotateFlareHolder.h"
#include "game/platform/SetupResolution.h"
#include "game/platform/SpawnWhenDestroyed.h"

using namespace engine;

namespace {

// GoogleTest makes a new fixture for each test, so every test starts with its own Runtime. Screen
// size, hooks, the URL opener and the headless flag live outside it, so a test that changes them
// puts them back itself.
class GlueTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetStderrEnabled(false); }
    void TearDown() override { Log::SetStderrEnabled(true); }
    void Frame(double dt = 1.0 / 60.0) { rt.Step(dt); }
    Runtime rt;
};

// A quaternion and its negative are the same rotation, hence the absolute value. A dot product of
// 1 - 1e-5 allows about half a degree of difference.
bool Near(const Quaternion& a, const Quaternion& b) { return std::abs(glm::dot(a, b)) > 1.0f - 1e-5f; }

}  // namespace

TEST(SetupResolutionTest, TallScreensRenderAt1024PixelsHigh) {
    struct Case {
        int w, h, expectedW, expectedH;
    };
    // Both sides are multiplied by 1024 / height, capped at 1, and cut to whole pixels. For 1440 x
    // 3200 the factor is 0.32, so the width 460.8 becomes 460; for 2048 x 1536 the width 1365.3
    // becomes 1365.
    const Case cases[] = {
        {1080, 2340, 472, 1024},  // 472.6 truncated
        {720, 1000, 720, 1000},   // ratio capped at 1
        {768, 1024, 768, 1024},   // exactly the limit
        {1440, 3200, 460, 1024},  {1025, 1025, 1024, 1024},
        {2048, 1536, 1365, 1024},  // landscape is scaled by height too
    };
    for (const Case& c : cases) {
        ResolutionRequest r = SetupResolution::ResolutionFor(c.w, c.h);
        EXPECT_EQ(r.width, c.expectedW) << c.w << "x" << c.h;
        EXPECT_EQ(r.height, c.expectedH) << c.w << "x" << c.h;
        EXPECT_TRUE(r.fullScreen);
        EXPECT_EQ(r.preferredRefreshRate, 15);
    }
}

TEST_F(GlueTest, SetupResolutionRequestsOnceAtStart) {
    std::vector<ResolutionRequest> requests;
    SetupResolution::RequestResolution = [&](const ResolutionRequest& r) { requests.push_back(r); };
    Screen::SetSize(1080, 2340);
    GameObject::Create("setup")->AddComponent<SetupResolution>();
    // The second frame is there to show that the request is not repeated.
    Frame();
    Frame();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], (ResolutionRequest{472, 1024, true, 15}));
    // The hook is static and its lambda refers to a local vector, so it must be cleared before the
    // test returns.
    SetupResolution::RequestResolution = nullptr;
    Screen::SetSize(1080, 1920);
}

TEST_F(GlueTest, ButtonPressReachesEachSubscriberOnceAndBadTextReachesNobody) {
    // Replaces whatever handlers are there with a single empty one, so the count at the end starts
    // from a known state.
    NativeMessagesEvents::OnDialogPopUpButtonPressed.Reset([](int32_t) {});
    std::vector<int> pressed;
    NativeMessagesEvents::OnDialogPopUpButtonPressed += [&](int32_t i) { pressed.push_back(i); };
    LogCapture log;

    NativeMessagesEvents::OnDialogPopUpCallBack("x");
    NativeMessagesEvents::OnDialogPopUpCallBack("99999999999");  // not a 32-bit integer
    NativeMessagesEvents::OnDialogPopUpCallBack("");
    // Text that is not a 32-bit number is logged but never delivered, and it leaves the subscriber
    // in place for the next valid press.
    EXPECT_TRUE(pressed.empty());
    EXPECT_TRUE(log.Contains("BUTTON PRESSED: x", LogLevel::Info));

    NativeMessagesEvents::OnDialogPopUpCallBack("1");
    NativeMessagesEvents::OnDialogPopUpCallBack("0");
    // A delivered press puts the event back to one empty handler, so the "0" that follows is
    // logged and reaches nobody. Code that shows another dialog has to subscribe again.
    EXPECT_EQ(pressed, std::vector<int>{1});
    EXPECT_TRUE(log.Contains("BUTTON PRESSED: 0", LogLevel::Info));
    EXPECT_EQ(NativeMessagesEvents::OnDialogPopUpButtonPressed.Count(), 1) << "only the empty handler is left";
}

TEST_F(GlueTest, HeadlessMessagesUseTheNullPlatformAndKeepOneEventsObject) {
    // The flag is set before the reset because Instance() keeps the platform it has chosen.
    // Without the reset, a choice made earlier would stay in use.
    Application::SetHeadless(true);
    Messages::ResetPlatform();
    IMessagesPlatform* platform = Messages::Instance();
    ASSERT_NE(dynamic_cast<MessagesPlatformNull*>(platform), nullptr);
    EXPECT_EQ(Messages::Instance(), platform);
    LogCapture log;
    platform->ShowDialog("Important", "text", "Privacy Policy", "Ok");
    platform->ShowMessage("t", "m", "ok");
    platform->HideAllPopUps();
    // One error for each of the three calls; the null platform shows nothing.
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
    EXPECT_TRUE(log.Contains("Native Messages not supported on this platform!", LogLevel::Error));

    GameObject* events = GameObject::Find("NativeMessages");
    ASSERT_NE(events, nullptr);
    EXPECT_NE(events->GetComponent<NativeMessagesEvents>(), nullptr);
    EXPECT_TRUE(events->IsPersistent());
    Object::Destroy(events);
    // Destroy takes effect with the frame, so the old object has to be gone before Instance() is
    // asked to make another.
    Frame();
    Messages::Instance();  // made again once destroyed
    EXPECT_NE(GameObject::Find("NativeMessages"), nullptr);
    EXPECT_EQ(rt.FindObjectsOfType<NativeMessagesEvents>().size(), 1u);
    Messages::ResetPlatform();
    Application::SetHeadless(false);
}

TEST_F(GlueTest, RotateTurnsPerFrameInItsSpaceAndNotAtAllWhenStill) {
    GameObject* parent = GameObject::Create("parent");
    // The parent is turned so that the spinner's own axes can differ from the world's. Without
    // that, both spaces could give the same result.
    parent->GetTransform()->SetRotation(math::Euler(0, 0, 90));
    struct Case {
        Space space;
        Vector3 speed;
    };
    for (const Case& c :
         {Case{Space::Self, {10, 0, 0}}, Case{Space::World, {10, 0, 0}}, Case{Space::Self, {0, 0, 0}}}) {
        GameObject* go = GameObject::Create("spinner", parent->GetTransform());
        Rotate* r = go->AddComponent<Rotate>();
        r->_rotateSpeed = c.speed;
        r->_rotateSpace = c.space;
        Transform* t = go->GetTransform();
        Quaternion start = t->Rotation();
        // A turn by zero degrees would leave the rotation equal, so the stamp is what shows
        // whether the transform was touched.
        uint64_t stamp = t->ChangeStamp();
        Frame(0.5);  // frame time does not matter
        Frame(0.001);
        // Two frames add up to twice the speed, 20 degrees here. Doubling the Euler angles is
        // right only because each speed turns about a single axis.
        Quaternion twice = math::Euler(c.speed * 2.0f);
        if (c.speed == Vector3(0, 0, 0))
            EXPECT_EQ(t->ChangeStamp(), stamp) << "no rotation call at all";
        else if (c.space == Space::Self)
            EXPECT_TRUE(Near(t->Rotation(), start * twice));
        else
            EXPECT_TRUE(Near(t->Rotation(), twice * start));
        Object::Destroy(go);
    }
}

TEST_F(GlueTest, FlareHolderTumblesByRateTimesFrameTime) {
    GameObject* go = GameObject::Create("flares");
    go->AddComponent<RotateFlareHolder>();
    Frame(0.25);
    // After 0.25 s the angles 3, 7.5 and 15 degrees mean rates of 12, 30 and 60 degrees a second.
    // The order of the factors matters, since turns about different axes do not commute.
    Quaternion expected = glm::angleAxis(3.0f * Deg2Rad, Vector3(0, 0, -1)) *
                          glm::angleAxis(7.5f * Deg2Rad, Vector3(-1, 0, 0)) *
                          glm::angleAxis(15.0f * Deg2Rad, Vector3(0, -1, 0));
    EXPECT_TRUE(Near(go->GetTransform()->Rotation(), expected));
}

TEST_F(GlueTest, AutoDestructDestroysAfterItsDelay) {
    // Scene data sets the field before the object wakes.
    GameObject* go = GameObject::Create("puff");
    // On an active object the component could wake as soon as it is added, before the delay is
    // written.
    go->SetActive(false);
    go->AddComponent<AutoDestuct>()->_delay = 0.5f;
    Ref<GameObject> ref(go);
    // A frame spent inactive does not count towards the delay.
    Frame(0.05);
    go->SetActive(true);
    // Nine frames make 0.45 s, short of the 0.5 s delay. The two after them reach 0.55 s, which
    // leaves room for rounding at the limit.
    for (int i = 0; i < 9; ++i) Frame(0.05);
    EXPECT_TRUE(ref);
    Frame(0.05);
    Frame(0.05);
    EXPECT_FALSE(ref);
}

TEST_F(GlueTest, SpawnWhenDestroyedPlacesTheTemplateWhereTheObjectWas) {
    Quaternion templateRotation = math::Euler(0, 0, 45);
    auto make = [&](bool withTemplate) {
        GameObject* go = GameObject::Create("crate");
        go->GetTransform()->SetPosition({3, -2, 1});
        go->GetTransform()->SetRotation(math::Euler(0, 0, 10));
        auto* s = go->AddComponent<SpawnWhenDestroyed>();
        // The template is a function that runs when the crate is destroyed, so no burst object
        // exists before then.
        if (withTemplate)
            s->_objectTemplate = [&] {
                GameObject* burst = GameObject::Create("burst");
                burst->GetTransform()->SetRotation(templateRotation);
                return burst;
            };
        return go;
    };
    // The case without a template goes first, while a burst in the scene could not have come from
    // anywhere else.
    Object::Destroy(make(false));
    Frame();
    EXPECT_EQ(GameObject::Find("burst"), nullptr);
    Object::Destroy(make(true));
    Frame();
    GameObject* burst = GameObject::Find("burst");
    ASSERT_NE(burst, nullptr);
    // Position comes from the destroyed object and rotation from the template: the burst has 45
    // degrees, not the crate's 10.
    EXPECT_EQ(burst->GetTransform()->Position(), Vector3(3, -2, 1));
    EXPECT_TRUE(Near(burst->GetTransform()->Rotation(), templateRotation));
}

TEST_F(GlueTest, OpenUrlOpensOnlyWebAndStoreAddresses) {
    std::vector<std::string> opened;
    // The opener only records the address, so nothing is really opened. It refers to a local
    // vector and is therefore removed after the loop.
    Application::SetUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    OpenURL* link = GameObject::Create("link")->AddComponent<OpenURL>();
    for (const char* url : {"https://example.org/privacy", "http://example.org", "market://details?id=x", "",
                            "file:///etc/passwd", "javascript:alert(1)", "--help", "HTTPS://EXAMPLE.ORG"}) {
        link->_url = url;
        link->OpenUrl();
    }
    Application::SetUrlOpener(nullptr);
    std::vector<std::string> expected = {"https://example.org/privacy", "http://example.org", "market://details?id=x"};
    // Whether an upper-case scheme counts is left to IsOpenableUrl(); the test only asks that
    // OpenUrl() agrees with it.
    if (Application::IsOpenableUrl("HTTPS://EXAMPLE.ORG")) expected.push_back("HTTPS://EXAMPLE.ORG");
    EXPECT_EQ(opened, expected);
}

TEST_F(GlueTest, DeveloperKeysToggleTimeScaleAndNameScreenshotsBySize) {
    GameObject::Create("dev")->AddComponent<ScreenShots::GameHandler>();
    std::vector<std::filesystem::path> shots;
    ScreenShots::GameHandler::ScreenshotFolder = "/tmp/shots-unused";
    // Records the path in place of writing an image.
    ScreenShots::GameHandler::CaptureScreenshot = [&](const std::filesystem::path& p) {
        shots.push_back(p);
        return true;
    };
    Screen::SetSize(472, 1024);
    // BeginFrame() comes first so that the previous key press is no longer new, and each call
    // stands for exactly one press.
    auto press = [&](KeyCode k) {
        Input::BeginFrame();
        Input::FeedKeyDown(k);
        Frame();
    };
    Frame();
    press(KeyCode::Space);
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    // This press works although time is stopped, because the handler still updates at time scale
    // 0. Otherwise the game could not be resumed.
    press(KeyCode::Space);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    press(KeyCode::Y);
    ASSERT_EQ(shots.size(), 1u);
    // The file name is the current screen size, so a second shot at the same size has the same
    // path.
    EXPECT_EQ(shots[0], std::filesystem::path("/tmp/shots-unused/472x1024.png"));
    // Y was never released, so this frame shows that holding the key does not take another shot.
    Input::BeginFrame();
    Frame();
    EXPECT_EQ(shots.size(), 1u);
    // These hooks are static and would carry over into later tests.
    ScreenShots::GameHandler::CaptureScreenshot = nullptr;
    ScreenShots::GameHandler::ScreenshotFolder.clear();
    Screen::SetSize(1080, 1920);
    std::filesystem::remove_all("/tmp/shots-unused");
}
