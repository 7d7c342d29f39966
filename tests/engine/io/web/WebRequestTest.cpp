// Web requests against a real server on 127.0.0.1: results, error reporting, limits,
// and waiting from a routine while the frame loop pumps the transfers.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/Runtime.h"
#include "engine/io/web/WebRequests.h"
#include "tests/engine/io/web/LocalServer.h"

using namespace engine;
using namespace engine::web;

namespace {

class WebRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& http = server.Http();
        http.Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
        http.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such page", "text/plain");
        });
        http.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(5000, 'x'), "application/octet-stream");
        });
        http.Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/ok"); });
        server.Start();
    }

    // Runs frames until the request is done or the wall-clock budget is spent.
    double RunUntilDone(const std::shared_ptr<WebRequest>& req, double budgetSeconds = 5.0) {
        auto start = std::chrono::steady_clock::now();
        while (!req->IsDone()) {
            rt.Step(1.0 / 60.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > budgetSeconds) break;
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    Runtime rt;
    testsupport::LocalServer server;
};

TEST_F(WebRequestTest, ReportsOutcomesWithStatusErrorAndBody) {
    struct Case {
        std::string path;
        WebResult result;
        long code;
        std::string body;
        bool hasError;
    };
    const Case cases[] = {
        {"/ok", WebResult::Success, 200, "hello", false},
        {"/moved", WebResult::Success, 200, "hello", false},
        {"/missing", WebResult::ProtocolError, 404, "no such page", true},
    };
    for (const auto& c : cases) {
        auto req = WebRequest::Get(server.Base() + c.path);
        EXPECT_FALSE(req->IsDone()) << c.path;  // never completes inside the call
        RunUntilDone(req);
        ASSERT_TRUE(req->IsDone()) << c.path;
        EXPECT_EQ(req->Result(), c.result) << c.path;
        EXPECT_EQ(req->ResponseCode(), c.code) << c.path;
        EXPECT_EQ(req->BodyText(), c.body) << c.path;
        EXPECT_EQ(!req->Error().empty(), c.hasError) << c.path;
    }
}

TEST_F(WebRequestTest, RefusesWhatIsNotAWebAddressAndUnreachableHosts) {
    for (std::string url : {std::string("file:///etc/hostname"), std::string("ftp://127.0.0.1/x"),
                            std::string("http://127.0.0.1:1/nothing-listens")}) {
        auto req = WebRequest::Get(url);
        RunUntilDone(req);
        ASSERT_TRUE(req->IsDone()) << url;
        EXPECT_EQ(req->Result(), WebResult::ConnectionError) << url;
        EXPECT_FALSE(req->Error().empty()) << url;
        EXPECT_TRUE(req->Body().empty()) << url;
    }
}

TEST_F(WebRequestTest, BodyOverTheLimitIsRefused) {
    rt.GetService<WebRequests>().Settings().MaxBodyBytes = 1000;
    auto req = WebRequest::Get(server.Base() + "/big");
    RunUntilDone(req);
    EXPECT_EQ(req->Result(), WebResult::DataProcessingError);
    EXPECT_TRUE(req->Body().empty());
    EXPECT_NE(req->Error().find("limit"), std::string::npos);
}

TEST_F(WebRequestTest, ServerThatNeverAnswersEndsAtTheTimeOut) {
    testsupport::SilentListener silent;
    rt.GetService<WebRequests>().Settings().TimeoutSeconds = 0.3;
    auto req = WebRequest::Get(silent.Base() + "/config.json");
    double took = RunUntilDone(req, 10.0);
    ASSERT_TRUE(req->IsDone());
    EXPECT_EQ(req->Result(), WebResult::ConnectionError);
    EXPECT_GE(took, 0.25);
    EXPECT_LT(took, 3.0);
}

class Waiter : public Behaviour {
public:
    std::string got;
    Routine Fetch(std::string url) {
        auto req = WebRequest::Get(url);
        co_await Until([&] { return req->IsDone(); });
        got = req->BodyText();
    }
};

TEST_F(WebRequestTest, RoutineWaitsForTheResponseAcrossFrames) {
    auto* w = GameObject::Create("waiter")->AddComponent<Waiter>();
    rt.Step(1.0 / 60.0);
    w->StartRoutine(w->Fetch(server.Base() + "/ok"));
    for (int i = 0; i < 2000 && w->got.empty(); ++i) {
        rt.Step(1.0 / 60.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(w->got, "hello");
}

TEST_F(WebRequestTest, AbortEndsAtOnceAndFreesTheTransfer) {
    testsupport::SilentListener silent;
    auto req = WebRequest::Get(silent.Base() + "/x");
    rt.Step(1.0 / 60.0);
    req->Abort();
    EXPECT_TRUE(req->IsDone());
    EXPECT_EQ(req->Result(), WebResult::ConnectionError);
    EXPECT_EQ(rt.GetService<WebRequests>().InFlight(), 0);
}

}  // namespace
