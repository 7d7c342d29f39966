#pragma once
// The mixing core. It runs wherever the device renders (SDL's audio thread, or the main
// thread for the null device) and talks to the game only through two lock-free queues:
// commands in, finished voices out. A voice is one playing sound of one source.
#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipStream.h"
#include "engine/audio/SpscQueue.h"

namespace engine {

struct AudioCommand {
    enum class Type : uint8_t { None, Play, Stop, Pause, Resume, SetParams, SetGroupGain };
    Type type = Type::None;
    uint32_t voice = 0;
    int group = 0;
    float volume = 1, pitch = 1, gain = 1;
    bool loop = false;
    std::shared_ptr<const AudioClip> clip;
    std::shared_ptr<ClipStream> stream;  // the voice's reader of a streamed clip
};

// A voice that stopped by itself or was stopped; hands the clip and its reader back so
// that they are freed (and the file closed) on the game thread, never on the audio thread.
struct AudioVoiceEnded {
    uint32_t voice = 0;
    std::shared_ptr<const AudioClip> clip;
    std::shared_ptr<ClipStream> stream;
    bool failed = false;  // its file could not be read to the end
};

class MixEngine {
public:
    static constexpr int MAX_VOICES = 64;
    static constexpr int MAX_GROUPS = 16;
    static constexpr int CHANNELS = 2;
    // Gain changes on a playing voice glide over this many frames instead of clicking.
    static constexpr int RAMP_FRAMES = 256;

    explicit MixEngine(int sampleRate = 48000);

    // --- game thread ---
    bool Send(AudioCommand& command) { return _commands.TryPush(command); }
    bool Receive(AudioVoiceEnded& ended) { return _ended.TryPop(ended); }
    // Only while no device is rendering.
    void SetSampleRate(int rate) { _sampleRate = rate; }
    int SampleRate() const { return _sampleRate; }

    // --- render thread ---
    // Writes frames of interleaved stereo floats, clamped to -1..1.
    void Render(float* out, int frames);

private:
    struct Voice {
        bool used = false;
        bool paused = false;
        bool ended = false;  // finished, waiting to be reported
        uint32_t id = 0;
        std::shared_ptr<const AudioClip> clip;
        std::shared_ptr<ClipStream> stream;
        int group = 0;
        float volume = 1, pitch = 1;
        bool loop = false;
        double position = 0;
        float gain = 0, rampStep = 0;
        int rampLeft = 0;
    };
    void Apply(AudioCommand& c);
    Voice* Find(uint32_t id);
    void Retarget(Voice& v, bool immediate);
    void MixVoice(Voice& v, float* out, int frames);
    template <typename FrameAt>
    void MixFrames(Voice& v, float* out, int frames, int length, FrameAt frameAt);
    void ReportEnded();

    int _sampleRate;
    Voice _voices[MAX_VOICES];
    float _groupGain[MAX_GROUPS];
    SpscQueue<AudioCommand, 1024> _commands;
    SpscQueue<AudioVoiceEnded, 128> _ended;
};

}  // namespace engine
