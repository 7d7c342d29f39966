#pragma once
// One playing voice's reader of a streamed clip: a block of its frames in memory, read
// from the clip's file when the voice moves out of it. Opened and closed on the game
// thread (the engine hands it back with the ended voice); read where the mixing runs.
// Each voice has its own, so two voices of one clip never share a file position.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

class ClipStream {
public:
    // About 0.2 s of sound: a read every few device blocks, 32 KB for stereo.
    static constexpr int BLOCK_FRAMES = 8192;

    // nullptr with a logged error when the clip's file does not open.
    static std::shared_ptr<ClipStream> Open(const AudioClip& clip);
    ~ClipStream();
    ClipStream(const ClipStream&) = delete;
    ClipStream& operator=(const ClipStream&) = delete;

    // The samples of frame `frame` (0 <= frame < clip frames), one per channel; valid
    // until the next call. A part of the file that can not be read any more is silence
    // and marks the stream failed.
    const int16_t* Frame(int frame) {
        if (frame < _start || frame >= _start + _count) Fill(frame);
        return _block.data() + static_cast<size_t>(frame - _start) * _channels;
    }
    bool Failed() const { return _failed; }

private:
    ClipStream(std::FILE* file, const AudioClip& clip);
    void Fill(int frame);

    std::FILE* _file;
    size_t _dataOffset;
    int _channels, _frames;
    int _start = 0, _count = 0;
    bool _failed = false;
    std::vector<int16_t> _block;
};

}  // namespace engine
