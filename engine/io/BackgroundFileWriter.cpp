#include "engine/io/BackgroundFileWriter.h"

#include "engine/core/Runtime.h"
#include "engine/io/File.h"

namespace engine::io {

namespace {
// A browser build without thread support writes on the main thread, once a frame.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool THREADED = false;
#else
constexpr bool THREADED = true;
#endif
}  // namespace

BackgroundFileWriter::BackgroundFileWriter(std::filesystem::path path, Snapshot snapshot, FailureHandler onFailure)
    : _path(std::move(path)), _snapshot(std::move(snapshot)), _onFailure(std::move(onFailure)) {
    _runtime = Runtime::Current();
    if (_runtime) _system = _runtime->AddSystem(Phase::PostRender, [this] { Poll(); });
}

BackgroundFileWriter::~BackgroundFileWriter() {
    // The runtime may already be gone (process exit); a live one still calls us.
    if (_runtime && Runtime::Current() == _runtime) _runtime->RemoveSystem(_system);
    // With no runtime left the process is ending and whatever reports failures may be
    // gone already: the last write still happens, quietly.
    if (!Runtime::Current()) _onFailure = nullptr;
    Flush();
}

void BackgroundFileWriter::MarkDirty() {
    _dirty = true;
    // Without threads the write runs inline: leave it to the once-a-frame poll so that
    // the changes of one frame coalesce into one write.
    if (!THREADED && _runtime) return;
    Poll();
}

void BackgroundFileWriter::Poll() {
    if (_thread.joinable()) {
        if (!_done.load(std::memory_order_acquire)) return;
        Finish();
    }
    if (_dirty) Start();
}

void BackgroundFileWriter::Flush() {
    while (Busy()) {
        if (_thread.joinable()) Finish();  // blocks until the worker ends
        if (_dirty) Start();
    }
}

void BackgroundFileWriter::Start() {
    _dirty = false;
    ++_writesStarted;
    _done.store(false, std::memory_order_relaxed);
    _error.clear();
    auto write = [this, encode = _snapshot()] {
        std::vector<uint8_t> bytes = encode();
        std::string error;
        if (!File::WriteAtomically(_path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                   &error))
            _error = error.empty() ? "cannot write " + _path.string() : error;
        _done.store(true, std::memory_order_release);
    };
    if (!THREADED) {
        write();
        if (!_error.empty() && _onFailure) _onFailure(_error);
        _error.clear();
        return;
    }
    _thread = std::thread(std::move(write));
}

void BackgroundFileWriter::Finish() {
    _thread.join();
    if (!_error.empty() && _onFailure) _onFailure(_error);
    _error.clear();
}

}  // namespace engine::io
