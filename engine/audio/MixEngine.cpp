/*
 * Mixes up to MAX_VOICES sounds into one stereo block per Render call. Each call first applies the
 * queued commands, then adds every running voice to the output, and last reports ended voices and
 * frees their slots. Voices end by a flag that Stop, the end of a clip or a failed stream sets;
 * the slot stays taken until ReportEnded has passed the clip back through the queue.
 */
#include "engine/audio/MixEngine.h"

#include <algorithm>
#include <cmath>

namespace engine {

MixEngine::MixEngine(int sampleRate) : _sampleRate(sampleRate) {
    std::fill(std::begin(_groupGain), std::end(_groupGain), 1.0f);
}

MixEngine::Voice* MixEngine::Find(uint32_t id) {
    for (Voice& v : _voices)
        if (v.used && !v.ended && v.id == id) return &v;
    return nullptr;
}

void MixEngine::Retarget(Voice& v, bool immediate) {
    float target = v.volume * _groupGain[v.group];
    if (immediate) {
        v.gain = target;
        v.rampLeft = 0;
        return;
    }
    if (target == v.gain) return;
    // Going from gain 1.0 to 0.5 takes 256 steps of about -0.00195. A change during a glide starts
    // a new full-length one from the gain reached so far.
    v.rampLeft = RAMP_FRAMES;
    v.rampStep = (target - v.gain) / RAMP_FRAMES;
}

void MixEngine::Apply(AudioCommand& c) {
    switch (c.type) {
        case AudioCommand::Type::Play: {
            Voice* slot = nullptr;
            for (Voice& v : _voices)
                if (!v.used) {
                    slot = &v;
                    break;
                }
            if (!slot) {
                // Every voice busy: the new sound is dropped and reported ended at once.
                AudioVoiceEnded e{c.voice, std::move(c.clip), std::move(c.stream)};
                if (!_ended.TryPush(e)) {  // stays owned by the command slot
                    c.clip = std::move(e.clip);
                    c.stream = std::move(e.stream);
                }
                return;
            }
            *slot = Voice{};
            slot->used = true;
            slot->id = c.voice;
            slot->clip = std::move(c.clip);
            slot->stream = std::move(c.stream);
            // The group indexes _groupGain, so it is forced into range: 20 becomes 15 and -1
            // becomes 0.
            slot->group = std::clamp(c.group, 0, MAX_GROUPS - 1);
            slot->volume = c.volume;
            slot->pitch = c.pitch;
            slot->loop = c.loop;
            // A new voice starts at its full gain; a glide up from 0 would soften the sound's
            // attack.
            Retarget(*slot, true);
            break;
        }
        case AudioCommand::Type::Stop:
            // The slot is freed only at the end of Render, so a Stop and a Play in the same batch
            // need two slots.
            if (Voice* v = Find(c.voice)) v->ended = true;
            break;
        case AudioCommand::Type::Pause:
            if (Voice* v = Find(c.voice)) v->paused = true;
            break;
        case AudioCommand::Type::Resume:
            if (Voice* v = Find(c.voice)) v->paused = false;
            break;
        case AudioCommand::Type::SetParams:
            if (Voice* v = Find(c.voice)) {
                v->volume = c.volume;
                v->pitch = c.pitch;
                v->loop = c.loop;
                v->group = std::clamp(c.group, 0, MAX_GROUPS - 1);
                Retarget(*v, false);
            }
            break;
        case AudioCommand::Type::SetGroupGain:
            // An index out of range is ignored here rather than clamped, since clamping would
            // change the gain of another group.
            if (c.group >= 0 && c.group < MAX_GROUPS) {
                _groupGain[c.group] = c.gain;
                for (Voice& v : _voices)
                    if (v.used && !v.ended && v.group == c.group) Retarget(v, false);
            }
            break;
        case AudioCommand::Type::None: break;
    }
}

void MixEngine::MixVoice(Voice& v, float* out, int frames) {
    const AudioClip& clip = *v.clip;
    const int channels = clip.Channels();
    if (!clip.IsStreamed()) {
        const int16_t* samples = clip.Held().data();
        MixFrames(v, out, frames, clip.Samples(),
                  [samples, channels](int frame) { return samples + static_cast<size_t>(frame) * channels; });
        return;
    }
    if (!v.stream) {  // its file did not open: nothing to play
        v.ended = true;
        return;
    }
    ClipStream& stream = *v.stream;
    MixFrames(v, out, frames, clip.Samples(), [&stream](int frame) { return stream.Frame(frame); });
    if (stream.Failed()) v.ended = true;  // the file went short: the rest would be silence
}

// `frameAt(frame)` gives a frame's samples, valid until its next call.
template <typename FrameAt>
void MixEngine::MixFrames(Voice& v, float* out, int frames, int length, FrameAt frameAt) {
    const AudioClip& clip = *v.clip;
    const int last = clip.Channels() - 1;  // a mono clip answers for both channels
    // The step is in clip frames per output frame: a 44100 Hz clip at pitch 1 on a 48000 Hz device
    // moves 0.91875 frames each time.
    const double step = static_cast<double>(clip.Frequency()) / _sampleRate * std::max(v.pitch, 0.01f);
    for (int i = 0; i < frames; ++i) {
        int a = static_cast<int>(v.position);
        float f = static_cast<float>(v.position - a);
        // Position 2.25 blends frame 2 with a quarter of frame 3. Past the last frame, a loop
        // blends into frame 0 and a single play repeats the last frame.
        int b = a + 1 < length ? a + 1 : (v.loop ? 0 : a);
        if (v.rampLeft > 0) {
            v.gain += v.rampStep;
            // The last step sets the exact target, removing the rounding error of the summed
            // steps.
            if (--v.rampLeft == 0) v.gain = v.volume * _groupGain[v.group];
        }
        float s0[CHANNELS], s1[CHANNELS];
        const int16_t* pa = frameAt(a);
        // Frame a is copied out before b is fetched, because a stream may refill its block and
        // overwrite the samples behind pa.
        for (int ch = 0; ch < CHANNELS; ++ch) s0[ch] = static_cast<float>(pa[std::min(ch, last)]) * (1.0f / 32768.0f);
        const int16_t* pb = frameAt(b);
        for (int ch = 0; ch < CHANNELS; ++ch) s1[ch] = static_cast<float>(pb[std::min(ch, last)]) * (1.0f / 32768.0f);
        for (int ch = 0; ch < CHANNELS; ++ch) out[i * CHANNELS + ch] += (s0[ch] + (s1[ch] - s0[ch]) * f) * v.gain;
        v.position += step;
        if (v.position >= length) {
            if (!v.loop) {
                v.ended = true;
                return;
            }
            // The overshoot is kept so that loops stay in time: with length 100, position 100.5
            // becomes 0.5, not 0.
            v.position = std::fmod(v.position, static_cast<double>(length));
        }
    }
}

void MixEngine::ReportEnded() {
    for (Voice& v : _voices) {
        if (!v.used || !v.ended) continue;
        // Read before the next line moves the stream out of the voice.
        const bool failed = v.stream && v.stream->Failed();
        AudioVoiceEnded e{v.id, std::move(v.clip), std::move(v.stream), failed};
        if (!_ended.TryPush(e)) {
            v.clip = std::move(e.clip);  // queue full: keep the slot and try next block
            v.stream = std::move(e.stream);
            continue;
        }
        v = Voice{};
    }
}

void MixEngine::Render(float* out, int frames) {
    AudioCommand c;
    while (_commands.TryPop(c)) Apply(c);
    std::fill(out, out + static_cast<size_t>(frames) * CHANNELS, 0.0f);
    for (Voice& v : _voices)
        if (v.used && !v.ended && !v.paused) MixVoice(v, out, frames);
    // Clamping waits until all voices are summed: 0.8 and 0.6 add up to 1.4 and come out as 1.
    for (int i = 0; i < frames * CHANNELS; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
    ReportEnded();
}

}  // namespace engine
