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
                AudioVoiceEnded e{c.voice, std::move(c.clip)};
                if (!_ended.TryPush(e)) c.clip = std::move(e.clip);  // stays owned by the command slot
                return;
            }
            *slot = Voice{};
            slot->used = true;
            slot->id = c.voice;
            slot->clip = std::move(c.clip);
            slot->group = std::clamp(c.group, 0, MAX_GROUPS - 1);
            slot->volume = c.volume;
            slot->pitch = c.pitch;
            slot->loop = c.loop;
            Retarget(*slot, true);
            break;
        }
        case AudioCommand::Type::Stop:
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
    const int length = clip.Samples();
    const double step = static_cast<double>(clip.Frequency()) / _sampleRate * std::max(v.pitch, 0.01f);
    for (int i = 0; i < frames; ++i) {
        int a = static_cast<int>(v.position);
        float f = static_cast<float>(v.position - a);
        int b = a + 1 < length ? a + 1 : (v.loop ? 0 : a);
        if (v.rampLeft > 0) {
            v.gain += v.rampStep;
            if (--v.rampLeft == 0) v.gain = v.volume * _groupGain[v.group];
        }
        for (int ch = 0; ch < CHANNELS; ++ch) {
            float s0 = clip.At(a, ch), s1 = clip.At(b, ch);
            out[i * CHANNELS + ch] += (s0 + (s1 - s0) * f) * v.gain;
        }
        v.position += step;
        if (v.position >= length) {
            if (!v.loop) {
                v.ended = true;
                return;
            }
            v.position = std::fmod(v.position, static_cast<double>(length));
        }
    }
}

void MixEngine::ReportEnded() {
    for (Voice& v : _voices) {
        if (!v.used || !v.ended) continue;
        AudioVoiceEnded e{v.id, std::move(v.clip)};
        if (!_ended.TryPush(e)) {
            v.clip = std::move(e.clip);  // queue full: keep the slot and try next block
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
    for (int i = 0; i < frames * CHANNELS; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
    ReportEnded();
}

}  // namespace engine
