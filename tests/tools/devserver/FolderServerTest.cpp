// The folder server over real HTTP: files below the folder are served whole with their
// type, anything that would leave the folder is refused and never read, and every
// request leaves one log line.
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "tools/devserver/FolderServer.h"

namespace fs = std::filesystem;
using devserver::FolderServer;

namespace {

// Parent folders come first, as an ofstream creates none itself. Binary mode and the string's own
// length keep zero bytes and line ends exactly as given.
void Write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// A served folder "root" beside a secret that must stay out of reach.
class FolderServerTest : public ::testing::Test {
protected:
    // Runs before each test. The files must exist before Init, and LogLine is set before the
    // listening thread starts, so that thread never sees it change.
    void SetUp() override {
        base = fs::temp_directory_path() / ("devserver_test_" + std::to_string(::getpid()));
        // The tests of one process share this path, so each begins by clearing it.
        fs::remove_all(base);
        root = base / "root";
        Write(root / "app" / "config.json", R"({"app_id":"a"})");
        Write(root / "promo" / "still.png", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(3000, 'x'));
        Write(root / "web" / "index.html", "<!doctype html>");
        // The length is spelled out because a plain literal would end at its leading zero byte and
        // leave an empty file.
        Write(root / "web" / "stencil.wasm", std::string("\0asm", 4));
        Write(root / "web" / "stencil.js", "var Module;");
        Write(base / "secret.txt", "outside");
        // A link inside root that leads out to base, so /escape/secret.txt leaves the folder
        // without any dots in its path.
        fs::create_directory_symlink(base, root / "escape");
        std::string error;
        ASSERT_TRUE(server.Init(root, error)) << error;
        server.LogLine = [this](const std::string& line) {
            std::lock_guard lock(mutex);
            lines.push_back(line);
        };
        // Port 0 lets the system pick a free port; Get then connects to the number Bind returned.
        port = server.Bind("127.0.0.1", 0);
        ASSERT_GT(port, 0);
        thread = std::thread([this] { server.Listen(); });
        // Listen runs on its own thread, so wait until the server reports running before a test
        // sends: at most 200 sleeps of 5 ms, about a second.
        for (int i = 0; i < 200 && !server.IsRunning(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Stop comes before join, as it is what makes Listen return. The joinable check covers a SetUp
    // that failed before the thread began, since gtest still calls TearDown then. Removing the
    // tree deletes the escape link itself, not what it points to.
    void TearDown() override {
        server.Stop();
        if (thread.joinable()) thread.join();
        fs::remove_all(base);
    }
    // Sent as written, without a client's path normalisation.
    httplib::Result Get(const std::string& path) {
        httplib::Client client("127.0.0.1", port);
        return client.Get(path);
    }
    // Hands out a copy made under the lock, as the server may be appending at the same time.
    std::vector<std::string> Lines() {
        std::lock_guard lock(mutex);
        return lines;
    }

    fs::path base, root;
    FolderServer server;
    std::thread thread;
    int port = 0;
    std::mutex mutex;
    std::vector<std::string> lines;
};

TEST_F(FolderServerTest, ServesFilesWholeWithTheirType) {
    auto json = Get("/app/config.json");
    ASSERT_TRUE(json);
    EXPECT_EQ(json->status, 200);
    EXPECT_EQ(json->body, R"({"app_id":"a"})");
    EXPECT_EQ(json->get_header_value("Content-Type"), "application/json");
    auto png = Get("/promo/still.png");
    ASSERT_TRUE(png);
    EXPECT_EQ(png->status, 200);
    // 8 signature bytes and 3000 filler bytes.
    EXPECT_EQ(png->body.size(), 3008u);
    EXPECT_EQ(png->get_header_value("Content-Type"), "image/png");
    auto missing = Get("/app/other.json");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
    auto folder = Get("/app");
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->status, 404) << "a folder is no file";
}

// The web build: the browser streams wasm only when it is labelled so, and a folder's
// address opens its page.
TEST_F(FolderServerTest, ServesTheWebBuildWithItsTypes) {
    struct Case {
        const char* path;
        const char* type;
    } cases[] = {
        {"/web/stencil.wasm", "application/wasm"},
        {"/web/stencil.js", "text/javascript; charset=utf-8"},
        {"/web/", "text/html; charset=utf-8"},
    };
    for (const Case& c : cases) {
        auto res = Get(c.path);
        ASSERT_TRUE(res) << c.path;
        EXPECT_EQ(res->status, 200) << c.path;
        EXPECT_EQ(res->get_header_value("Content-Type"), c.type) << c.path;
    }
    auto page = Get("/web/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->body, "<!doctype html>");
}

TEST_F(FolderServerTest, RefusesEveryWayOutOfTheFolder) {
    // Parent steps written plainly, percent-encoded in either case, with an encoded slash and with
    // encoded backslashes, plus the link. Each must give 403 and not the 404 of a missing file.
    const char* paths[] = {
        "/../secret.txt",   "/app/../../secret.txt", "/%2e%2e/secret.txt",        "/app/%2E%2E/%2e%2e/secret.txt",
        "/..%2fsecret.txt", "/escape/secret.txt",    "/app/..%5c..%5csecret.txt",
    };
    for (const char* p : paths) {
        auto r = Get(p);
        ASSERT_TRUE(r) << p;
        EXPECT_EQ(r->status, 403) << p;
        EXPECT_EQ(r->body.find("outside"), std::string::npos) << p;
    }
}

TEST_F(FolderServerTest, LogsOneLinePerRequest) {
    Get("/app/config.json");
    Get("/../secret.txt");
    Get("/nothing");
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    // 14 is the length of the body in bytes.
    EXPECT_EQ(lines[0], "GET /app/config.json 200 14");
    // Compares just the last six characters, so the test leaves open how a refused path is spelled
    // in the log.
    EXPECT_EQ(lines[1].substr(lines[1].size() - 6), " 403 0");
    EXPECT_EQ(lines[2], "GET /nothing 404 0");
}

// Calls Resolve directly, with no server and no files: weakly_canonical accepts paths that don't
// exist. The expected side starts from the canonical root because the temp folder may itself be a
// link.
TEST(FolderServerResolve, StaysInsideTheRoot) {
    const fs::path root = fs::temp_directory_path();
    const fs::path canonical = fs::weakly_canonical(root);
    struct Case {
        const char* path;
        const char* inside;  // nullptr: refused
    };
    // Doubled slashes and single dots collapse, but a parent step is refused even where it would
    // stay inside: /a/../b would only reach b.
    const Case cases[] = {
        {"/a/b.json", "a/b.json"},
        {"//a//./b.json", "a/b.json"},
        {"/", ""},
        {"/a/../b", nullptr},
        {"/..", nullptr},
        {"relative", nullptr},
        {"/a\\..\\b", nullptr},
        {"/c:/x", nullptr},
    };
    for (const auto& c : cases) {
        auto r = FolderServer::Resolve(root, c.path);
        if (!c.inside) {
            EXPECT_FALSE(r) << c.path;
        } else {
            ASSERT_TRUE(r) << c.path;
            EXPECT_EQ(*r, fs::weakly_canonical(canonical / c.inside)) << c.path;
        }
    }
}

}  // namespace
