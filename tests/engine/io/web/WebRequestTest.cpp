// Web requests against a real server on 127.0.0.1: results, error reporting, limits,
// and waiting from a routine while the frame loop pumps the transfers.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/core/Runtime.h"
#include "engine/io/web/WebRequests.h"
#include "tests/engine/io/web/LocalServer.h"

using namespace engine;
using namespace engine::web;

namespace {

// A megabyte whose bytes depend on their place, so a chunk lost, doubled or reordered shows.
const std::string& LargeBody() {
    // Built on the first call and kept for the whole run. The language runs this initialiser once
    // even if two threads arrive together, which matters because the /large handler calls it from
    // the server's side while the test compares against it.
    static const std::string body = [] {
        std::string b(1 << 20, '\0');
        // The i / 251 term breaks the 256-byte period that i * 7 has alone: byte 0 is 0 but byte
        // 256 is 1, and byte 16384 is 65. Without it, swapping two chunks whose sizes are
        // multiples of 256 would leave the body unchanged.
        for (size_t i = 0; i < b.size(); ++i) b[i] = char((i * 7 + i / 251) & 0xFF);
        return b;
    }();
    return body;
}

// Each test gets a new Runtime and a new server on its own port, so settings changed through rt's
// WebRequests service don't carry over to the next test.
class WebRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& http = server.Http();
        http.Get("/ok",
                 [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
        http.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such page", "text/plain");
        });
        http.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(5000, 'x'), "application/octet-stream");
        });
        http.Get("/large", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(LargeBody(), "application/octet-stream");
        });
        http.Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/ok"); });
        server.Start();
    }

    // Runs frames until the request is done or the wall-clock budget is spent.
    double RunUntilDone(const std::shared_ptr<WebRequest>& req, double budgetSeconds = 5.0) {
        // Wall-clock time is measured apart from game time: each pass steps the game by 1/60 s but
        // sleeps only about 2 ms, so frames run faster than real time while the network keeps its
        // own pace.
        auto start = std::chrono::steady_clock::now();
        while (!req->IsDone()) {
            rt.Step(1.0 / 60.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            // Running out of budget only ends the loop and records no failure, so callers have to
            // check IsDone() themselves. The time returned is what the time-out test measures.
            if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > budgetSeconds) break;
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    // Members are destroyed in reverse order, so the server stops and joins its thread while the
    // runtime still exists.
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
    // /moved expects the status and body of /ok, so the redirect has to be followed and only the
    // final response reported. /missing shows that an HTTP error still delivers the page's body
    // next to a non-empty error text.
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
    // Two schemes that are not web addresses, then a valid address whose port has no listener. All
    // three must end in the same result, with an explanation and no body.
    for (const std::string& url : {std::string("file:///etc/hostname"), std::string("ftp://127.0.0.1/x"),
                                   std::string("http://127.0.0.1:1/nothing-listens")}) {
        auto req = WebRequest::Get(url);
        RunUntilDone(req);
        ASSERT_TRUE(req->IsDone()) << url;
        EXPECT_EQ(req->Result(), WebResult::ConnectionError) << url;
        EXPECT_FALSE(req->Error().empty()) << url;
        EXPECT_TRUE(req->Body().empty()) << url;
    }
}

TEST_F(WebRequestTest, ReservedInvalidNamesFailAtOnceWithoutALookUp) {
    // The three spellings cover a plain name, capitals with a trailing root dot, and mixed case
    // with a port, so the check has to look at the host's last label regardless of case, dot or
    // port.
    for (const std::string& url : {std::string("https://config.stencil.invalid/key/config.json"),
                                   std::string("http://INVALID./x"), std::string("https://a.b.Invalid:8443/y")}) {
        auto req = WebRequest::Get(url);
        EXPECT_TRUE(req->IsDone()) << url;  // decided before any frame or name look-up
        EXPECT_EQ(req->Result(), WebResult::ConnectionError) << url;
        // The text matches libcurl's own wording for a failed look-up, so callers see the same
        // message whether or not a look-up took place.
        EXPECT_NE(req->Error().find("Could not resolve host"), std::string::npos) << url;
    }
}

TEST_F(WebRequestTest, BodyOverTheLimitIsRefused) {
    // Set before the request is made; /big sends 5000 bytes, five times this limit. The body must
    // then be empty rather than cut off at 1000 bytes.
    rt.GetService<WebRequests>().Settings().MaxBodyBytes = 1000;
    auto req = WebRequest::Get(server.Base() + "/big");
    RunUntilDone(req);
    EXPECT_EQ(req->Result(), WebResult::DataProcessingError);
    EXPECT_TRUE(req->Body().empty());
    EXPECT_NE(req->Error().find("limit"), std::string::npos);
}

TEST_F(WebRequestTest, BodiesArriveWithinThePumpsByteBudget) {
    // Two large bodies from a local server, which could send both between two frames: no
    // frame takes in much more than the budget (one chunk of libcurl's at most), and both
    // arrive whole.
    const size_t budget = 64 * 1024;
    rt.GetService<WebRequests>().Settings().BodyBytesPerPump = budget;
    auto a = WebRequest::Get(server.Base() + "/large");
    auto b = WebRequest::Get(server.Base() + "/large");
    size_t seen = 0, most = 0;
    int frames = 0;
    auto start = std::chrono::steady_clock::now();
    while ((!a->IsDone() || !b->IsDone()) && std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
        rt.Step(1.0 / 60.0);
        ++frames;
        // Both bodies are summed because the budget covers the whole pump, not each request. The
        // sizes are unsigned, so a body that shrank between frames would wrap to a huge difference
        // and fail the bound on most.
        const size_t now = a->Body().size() + b->Body().size();
        most = std::max(most, now - seen);
        seen = now;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(a->Result(), WebResult::Success) << a->Error();
    ASSERT_EQ(b->Result(), WebResult::Success) << b->Error();
    // Compared inside EXPECT_TRUE so that a mismatch doesn't print two megabyte-long strings, as
    // EXPECT_EQ would.
    EXPECT_TRUE(a->BodyText() == LargeBody());
    EXPECT_TRUE(b->BodyText() == LargeBody());
    EXPECT_LE(most, budget + 64 * 1024);
    // The least number of frames that follows from the per-frame bound: 2 * 1048576 bytes / 131072
    // bytes = 16. Fewer would mean that some frame took in more than allowed.
    EXPECT_GE(frames, int(2 * LargeBody().size() / (budget + 64 * 1024)));
}

TEST_F(WebRequestTest, ServerThatNeverAnswersEndsAtTheTimeOut) {
    testsupport::SilentListener silent;
    rt.GetService<WebRequests>().Settings().TimeoutSeconds = 0.3;
    auto req = WebRequest::Get(silent.Base() + "/config.json");
    // The 10 s budget is well above the 3 s accepted below, so a late time-out is measured as late
    // instead of being cut short here.
    double took = RunUntilDone(req, 10.0);
    ASSERT_TRUE(req->IsDone());
    EXPECT_EQ(req->Result(), WebResult::ConnectionError);
    // The lower bound tells a real time-out from an immediate failure such as a refused
    // connection; it sits slightly under 0.3 s to allow for timer slack. The upper bound leaves
    // room for a slow machine.
    EXPECT_GE(took, 0.25);
    EXPECT_LT(took, 3.0);
}

TEST(WebRequestTls, UntrustedCertificateIsRefused) {
    // A server with a self-signed certificate: a verified client must not talk to it.
    auto dir = std::filesystem::temp_directory_path() / ("stencil-tls-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The process id in the folder name keeps test processes running at the same time from
    // overwriting each other's key and certificate.
    const std::string key = (dir / "key.pem").string(), cert = (dir / "cert.pem").string();
    // With -nodes the key is written without a passphrase, so the server can load it unattended.
    const std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout " + key +
                            " -out " + cert + " >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "no openssl command to make a certificate";
    httplib::SSLServer tls(cert.c_str(), key.c_str());
    tls.Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("secret", "text/plain"); });
    // Binding happens on this thread, so the port is known before the request's address is built,
    // whenever the server thread gets going.
    int port = tls.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { tls.listen_after_bind(); });
    Runtime rt;
    auto req = WebRequest::Get("https://127.0.0.1:" + std::to_string(port) + "/ok");
    for (int i = 0; i < 3000 && !req->IsDone(); ++i) {
        rt.Step(1.0 / 60.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The server is stopped, its thread joined and the files removed before the first ASSERT,
    // which returns from the test on failure; destroying a thread that is still joinable would end
    // the whole process.
    tls.stop();
    thread.join();
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(req->IsDone());
    EXPECT_EQ(req->Result(), WebResult::ConnectionError);
    EXPECT_TRUE(req->Body().empty());
    // Other failures also give ConnectionError, so the message has to show that the certificate
    // was the cause.
    EXPECT_NE(req->Error().find("certificate"), std::string::npos) << req->Error();
}

class Waiter : public Behaviour {
public:
    std::string got;
    // The address is taken by value so that the coroutine holds its own copy. The caller passes a
    // temporary, and a reference to it would dangle once the routine resumed in a later frame.
    Routine Fetch(std::string url) {
        auto req = WebRequest::Get(url);
        co_await req->UntilDone();
        got = req->BodyText();
    }
};

TEST_F(WebRequestTest, RoutineWaitsForTheResponseAcrossFrames) {
    auto* w = GameObject::Create("waiter")->AddComponent<Waiter>();
    rt.Step(1.0 / 60.0);
    w->StartRoutine(w->Fetch(server.Base() + "/ok"));
    // An empty got means the routine hasn't finished yet, which works only because /ok has a
    // non-empty body. The frame cap turns a routine that never resumes into a failed comparison
    // instead of a hang.
    for (int i = 0; i < 2000 && w->got.empty(); ++i) {
        rt.Step(1.0 / 60.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(w->got, "hello");
}

TEST_F(WebRequestTest, AbortEndsAtOnceAndFreesTheTransfer) {
    testsupport::SilentListener silent;
    auto req = WebRequest::Get(silent.Base() + "/x");
    // One frame passes with the transfer under way, and the listener never answers, so Abort()
    // meets an unfinished request.
    rt.Step(1.0 / 60.0);
    req->Abort();
    EXPECT_TRUE(req->IsDone());
    EXPECT_EQ(req->Result(), WebResult::ConnectionError);
    // Checked without another Step(), so Abort() itself has to release the transfer rather than
    // leave it for the next pump.
    EXPECT_EQ(rt.GetService<WebRequests>().InFlight(), 0);
}

}  // namespace
