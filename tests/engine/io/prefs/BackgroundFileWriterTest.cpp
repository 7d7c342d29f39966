// The background file writer: one write in flight, changes made meanwhile coalesce into
// one next write of the latest state, failures reach the main thread, nothing marked is
// lost at the end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/Runtime.h"
#include "engine/io/BackgroundFileWriter.h"

using engine::io::BackgroundFileWriter;

namespace {

// Each test gets its own temporary folder. The writers are locals of the test bodies, so they end
// before TearDown removes the folder and while the fixture members their callbacks use still
// exist.
class BackgroundFileWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so it needs a writable string; afterwards pattern
        // holds the real folder name.
        std::string pattern = (std::filesystem::temp_directory_path() / "writer-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        path = dir / "state.txt";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Writes the value at the time of the snapshot, slowly, so that changes pile up.
    std::unique_ptr<BackgroundFileWriter> Writer(std::chrono::milliseconds slow) {
        return std::make_unique<BackgroundFileWriter>(
            path,
            [this, slow] {
                // The outer lambda copies state into text when it is called, and the inner one
                // works from that copy alone. Later changes to state therefore can't alter a write
                // already under way.
                return [value = std::to_string(state), slow, this] {
                    ++encodes;
                    std::this_thread::sleep_for(slow);
                    return std::vector<uint8_t>(value.begin(), value.end());
                };
            },
            [this](const std::string& error) { failures.push_back(error); });
    }
    std::string Read() {
        // A file that can't be opened reads as "", so a missing write fails the comparisons
        // instead of throwing.
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path dir, path;
    int state = 0;
    std::atomic<int> encodes{0};
    std::vector<std::string> failures;
};

TEST_F(BackgroundFileWriterTest, ChangesDuringAWriteCoalesceIntoOneMore) {
    auto writer = Writer(std::chrono::milliseconds(100));
    for (state = 1; state <= 500; ++state) writer->MarkDirty();
    // The loop ends with state at 501. Stepping back to 500 matters because Flush takes the second
    // snapshot from the current value.
    --state;
    EXPECT_EQ(writer->WritesStarted(), 1) << "the first change starts a write; the rest wait for it";
    writer->Flush();
    EXPECT_EQ(writer->WritesStarted(), 2);
    EXPECT_EQ(Read(), "500");
    EXPECT_TRUE(failures.empty());
}

TEST_F(BackgroundFileWriterTest, FramesStartThePendingWriteAndTheEndWritesWhatIsLeft) {
    {
        // Declared before the writer, so the runtime is destroyed after it and still exists while
        // the writer finishes.
        engine::Runtime runtime;
        auto writer = Writer(std::chrono::milliseconds(20));
        state = 1;
        writer->MarkDirty();
        state = 2;
        writer->MarkDirty();
        auto start = std::chrono::steady_clock::now();
        // The five second limit turns a write that never ends into a failed check instead of a
        // hang.
        while (writer->Busy() && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
            runtime.Step(1.0 / 60.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_FALSE(writer->Busy());
        EXPECT_EQ(Read(), "2") << "frames alone finished the coalesced write";
        state = 3;
        writer->MarkDirty();
        state = 4;
        writer->MarkDirty();  // still waiting when the writer ends
    }
    // The writer was destroyed with the block above, so its last snapshot, 4 and not 3, must be on
    // disk by now.
    EXPECT_EQ(Read(), "4");
}

TEST_F(BackgroundFileWriterTest, AFailedWriteIsReportedOnTheCallersThread) {
    std::filesystem::create_directories(path);  // a folder in the way of the file
    const auto caller = std::this_thread::get_id();
    std::thread::id reportedOn;
    auto writer = std::make_unique<BackgroundFileWriter>(
        path, [] { return [] { return std::vector<uint8_t>{'x'}; }; },
        [&](const std::string& error) {
            // A default thread id equals that of no running thread, so the check below can pass
            // only if this callback ran.
            reportedOn = std::this_thread::get_id();
            failures.push_back(error);
        });
    writer->MarkDirty();
    writer->Flush();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("state.txt"), std::string::npos) << failures[0];
    EXPECT_EQ(reportedOn, caller);
}

}  // namespace
