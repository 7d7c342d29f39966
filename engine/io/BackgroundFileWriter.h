#pragma once
// Replaces one file from a worker thread, so that a large file never stalls a frame
// (a browser build without threads writes on the main thread, at most once a frame).
// At most one write is in flight; changes marked while it runs coalesce into a single
// next write of the latest state. The snapshot of that state is taken on the main
// thread (in Poll, once a frame while a runtime is current), the encoding and the
// crash-safe replacement (File::WriteAtomically) run on the worker.
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace engine {
class Runtime;
}

namespace engine::io {

class BackgroundFileWriter {
public:
    // Runs on the worker and produces the file's bytes from the snapshot it holds.
    using Encoder = std::function<std::vector<uint8_t>()>;
    // Called on the main thread when a write may start: captures the current state.
    using Snapshot = std::function<Encoder()>;
    // Called on the main thread with the reason of each failed write.
    using FailureHandler = std::function<void(const std::string&)>;

    BackgroundFileWriter(std::filesystem::path path, Snapshot snapshot, FailureHandler onFailure);
    // Finishes the write in flight and writes a change still pending (failures are not
    // reported once no runtime is left: the process is ending).
    ~BackgroundFileWriter();
    BackgroundFileWriter(const BackgroundFileWriter&) = delete;
    BackgroundFileWriter& operator=(const BackgroundFileWriter&) = delete;

    // A change to be written; starts a write at once when none is in flight.
    void MarkDirty();
    // Main thread: reports a finished write and starts the next one when changes wait.
    void Poll();
    // Waits until every marked change is on disk (or failed).
    void Flush();

    bool Busy() const { return _thread.joinable() || _dirty; }
    // Writes started so far (a measure of the coalescing).
    int WritesStarted() const { return _writesStarted; }

private:
    void Start();
    void Finish();

    std::filesystem::path _path;
    Snapshot _snapshot;
    FailureHandler _onFailure;
    std::thread _thread;
    std::atomic<bool> _done{false};
    std::string _error;  // written by the worker before _done, read after it
    bool _dirty = false;
    int _writesStarted = 0;
    Runtime* _runtime = nullptr;
    int _system = 0;
};

}  // namespace engine::io
