#include "engine/io/BackgroundFileWriter.h"

#include "engine/core/Runtime.h"
#include "engine/io/File.h"

namespace engine::io {

BackgroundFileWriter::BackgroundFileWriter(std::filesystem::path path, Snapshot snapshot, FailureHandler onFailure)
    : _path(std::move(path)), _snapshot(std::move(snapshot)), _onFailure(std::move(onFailure)) {
    _runtime = Runtime::Current();
    if (_runtime) _system = _runtime->AddSystem(Phase::PostRender, [this] { Poll(); });
}

BackgroundFileWriter::~BackgroundFileWriter() {
    // The runtime may already be gone (process exit); a live one still calls us.
    if (_runtime && Runtime::Current() == _runtime) _runtime->RemoveSystem(_system);
    Flush();
}

void BackgroundFileWriter::MarkDirty() {
    _dirty = true;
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
    _thread = std::thread([this, encode = _snapshot()] {
        std::vector<uint8_t> bytes = encode();
        std::string error;
        if (!File::WriteAtomically(_path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                   &error))
            _error = error.empty() ? "cannot write " + _path.string() : error;
        _done.store(true, std::memory_order_release);
    });
}

void BackgroundFileWriter::Finish() {
    _thread.join();
    if (!_error.empty() && _onFailure) _onFailure(_error);
    _error.clear();
}

}  // namespace engine::io
