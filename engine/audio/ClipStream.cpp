#include "engine/audio/ClipStream.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

std::shared_ptr<ClipStream> ClipStream::Open(const AudioClip& clip) {
    std::FILE* file = std::fopen(clip.File().string().c_str(), "rb");
    if (!file) {
        Log::Error("Audio clip " + clip.Name() + " can not be played: its file " + clip.File().string() +
                   " does not open");
        return nullptr;
    }
    std::setvbuf(file, nullptr, _IONBF, 0);  // blocks are read whole: no second copy through stdio's buffer
    return std::shared_ptr<ClipStream>(new ClipStream(file, clip));
}

ClipStream::ClipStream(std::FILE* file, const AudioClip& clip)
    : _file(file),
      _dataOffset(clip.DataOffset()),
      _channels(clip.Channels()),
      _frames(clip.Samples()),
      _block(static_cast<size_t>(BLOCK_FRAMES) * clip.Channels()) {}

ClipStream::~ClipStream() { std::fclose(_file); }

void ClipStream::Fill(int frame) {
    // A block from the frame asked for: playback moves forward, and a loop's jump back
    // to the start is one read.
    _start = frame;
    _count = std::min(BLOCK_FRAMES, _frames - frame);
    const size_t want = static_cast<size_t>(_count) * _channels;
    size_t got = 0;
    const long offset = static_cast<long>(_dataOffset + static_cast<size_t>(frame) * _channels * sizeof(int16_t));
    if (std::fseek(_file, offset, SEEK_SET) == 0) got = std::fread(_block.data(), sizeof(int16_t), want, _file);
    if (got < want) {
        std::fill(_block.begin() + static_cast<std::ptrdiff_t>(got), _block.begin() + static_cast<std::ptrdiff_t>(want),
                  int16_t{0});
        _failed = true;
    }
}

}  // namespace engine
