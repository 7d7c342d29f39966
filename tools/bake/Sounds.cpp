/*
 * Renders the music and every sound of a JSON recipe as sums of synthesised layers and writes them
 * as WAV files with an index. Each render fills a buffer of doubles, which Finish fades if it is a
 * one-shot and scales to its target level; the result must pass CheckSound before it is written.
 * The music goes first because the other levels are set relative to it. Random numbers come from
 * fixed or recipe-given seeds, so the order and number of draws are part of the result: an extra
 * draw changes what follows it.
 */
#include "tools/bake/Sounds.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "tools/bake/Filter.h"
#include "tools/bake/Oscillator.h"
#include "tools/bake/SoundCheck.h"

namespace bake {

using nlohmann::json;

namespace {

constexpr int RATE = 44100;
constexpr double TAU = 2 * std::numbers::pi;
constexpr double MIN_ATTACK = 0.003, RELEASE = 0.012;  // seconds
// A one-shot's own fades, whatever its layers do.
constexpr double FADE_IN = 0.003, FADE_OUT = 0.015;

// Note 69 is 440 Hz and twelve semitones double the frequency, so note 81 gives 880 Hz.
double MidiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12); }

// Half a cosine from 0 to 1, flat at both ends; x outside that range is clamped, so callers may
// pass times beyond the ramp.
double Smooth(double x) { return 0.5 - 0.5 * std::cos(std::numbers::pi * std::clamp(x, 0.0, 1.0)); }

// A rounded attack, a decay to silence over `decay` (zero decay holds the level) and a
// rounded release into the layer's end, so no layer starts or stops on a step.
double Envelope(double t, double attack, double decay, double length) {
    // Times outside the layer are silent. An attack under 3 ms is raised to 3 ms, and the release
    // takes at most half the length, so a 10 ms layer releases over its last 5 ms.
    if (t < 0 || t > length) return 0;
    attack = std::max(attack, MIN_ATTACK);
    double a = Smooth(t / attack);
    double d = 1.0;
    // The fall begins once the attack is over and reaches zero at attack + decay. It is squared on
    // return, so halfway through the decay the level is a quarter.
    if (decay > 0 && t > attack) d = std::max(0.0, 1.0 - (t - attack) / decay);
    double release = Smooth((length - t) / std::min(RELEASE, length / 2));
    return a * d * d * release;
}

// Deterministic white noise (the bake must give the same bytes everywhere).
struct Noise {
    std::mt19937 Rng{12345};
    // Scales the raw 32-bit draw to -1..1 by hand: the standard fixes the output of mt19937 but
    // not that of its distributions, which may differ between libraries.
    double Next() { return (Rng() / 4294967295.0) * 2 - 1; }
};

void AddTone(std::vector<double>& out, const json& l, double start, double length) {
    WaveKind wave = ParseWave(l.value("wave", "sine"));
    double f0 = l.at("freq")[0].get<double>(), f1 = l.at("freq")[1].get<double>();
    // Without a "decay" the tone fades over its whole length; an explicit 0 holds it until the
    // release.
    double attack = l.value("attack", 0.005), decay = l.value("decay", length), gain = l.value("gain", 0.5);
    double tremRate = 0, tremDepth = 0;
    if (l.contains("tremolo")) {
        tremRate = l["tremolo"][0].get<double>();
        tremDepth = l["tremolo"][1].get<double>();
    }
    double phase = 0;
    size_t s0 = static_cast<size_t>(start * RATE), n = static_cast<size_t>(length * RATE);
    for (size_t i = 0; i < n && s0 + i < out.size(); ++i) {
        double t = static_cast<double>(i) / RATE, k = t / length;
        double f = f0 * std::pow(f1 / f0, k);  // exponential glide sounds even
        // Phase is summed in cycles, sample by sample, so the wave stays continuous while the
        // frequency moves. Computing it as f * t would bend the glide. From 200 to 800 Hz the
        // midpoint is 400 Hz.
        phase += f / RATE;
        // The tremolo only lowers the gain: it swings between 1 - tremDepth and 1.
        double trem = 1 - tremDepth * 0.5 * (1 + std::sin(TAU * tremRate * t));
        out[s0 + i] += gain * trem * Envelope(t, attack, decay, length) * BandLimitedWave(wave, phase, f);
    }
}

void AddNoise(std::vector<double>& out, const json& l, double start, double length, Noise& noise) {
    double lp0 = l.at("lowpass")[0].get<double>(), lp1 = l.at("lowpass")[1].get<double>();
    double hp = l.value("highpass", 20.0), attack = l.value("attack", 0.005), decay = l.value("decay", 0.0);
    double gain = l.value("gain", 0.5), crackle = l.value("crackle", 0.0), pulses = l.value("pulses", 0.0);
    double wobRate = 0, wobDepth = 0;
    if (l.contains("wobble")) {
        wobRate = l["wobble"][0].get<double>();
        wobDepth = l["wobble"][1].get<double>();
    }
    // Two poles a side by default; four give the steep band edges of a spray's hiss.
    int stages = l.value("poles", 2) == 4 ? 2 : 1;
    std::vector<Biquad> low(stages, Biquad(Biquad::Kind::LowPass)), high(stages, Biquad(Biquad::Kind::HighPass));
    for (Biquad& f : high) f.SetCorner(hp);
    double crackleLevel = 0;
    size_t s0 = static_cast<size_t>(start * RATE), n = static_cast<size_t>(length * RATE);
    for (size_t i = 0; i < n && s0 + i < out.size(); ++i) {
        double t = static_cast<double>(i) / RATE, k = t / length;
        double lp = lp0 * std::pow(lp1 / lp0, k);
        double y = noise.Next();
        for (Biquad& f : low) {
            // A fixed corner is set once, on the first sample; a gliding one is set again for each
            // sample.
            if (lp0 != lp1 || i == 0) f.SetCorner(lp);
            y = f.Process(y);
        }
        for (Biquad& f : high) y = f.Process(y);
        double amp = 1;
        if (crackle > 0) {
            // Random little bursts, like tape or paper letting go.
            if (noise.Next() > 1 - 2 * crackle / RATE) crackleLevel = 1;
            crackleLevel *= 0.9992;
            amp = 0.45 + 0.9 * crackleLevel;
        }
        // Cubing the raised cosine narrows each pulse; the first one peaks at t = 0.
        if (pulses > 0) amp *= std::pow(0.5 * (1 + std::cos(TAU * pulses * t)), 3);
        if (wobDepth > 0) amp *= 1 - wobDepth * (0.5 + 0.5 * std::sin(TAU * wobRate * t));
        // Only an explicit attack of 0 together with no decay gives steady noise without an
        // envelope, leaving the edges to the loop fold or to the fades in Finish. Otherwise a
        // decay of 0 means the whole length, unlike in Envelope, where it holds the level.
        double env = (attack == 0 && decay == 0) ? 1.0 : Envelope(t, attack, decay > 0 ? decay : length, length);
        out[s0 + i] += gain * amp * env * y * 2.2;
    }
}

void AddNotes(std::vector<double>& out, const json& l, double offset = 0) {
    WaveKind wave = ParseWave(l.value("wave", "triangle"));
    double attack = l.value("attack", 0.005), decay = l.value("decay", 0.3), gain = l.value("gain", 0.4);
    for (const json& note : l.at("notes")) {
        // A note is [start, MIDI note, length], with times in seconds; whatever rings past the end
        // of the buffer is cut off.
        double start = offset + note[0].get<double>(), midi = note[1].get<double>(), len = note[2].get<double>();
        double f = MidiToHz(midi), phase = 0;
        size_t s0 = static_cast<size_t>(start * RATE), n = static_cast<size_t>(len * RATE);
        for (size_t i = 0; i < n && s0 + i < out.size(); ++i) {
            double t = static_cast<double>(i) / RATE;
            phase += f / RATE;
            // A touch of the octave makes the tone bell-like.
            double v = BandLimitedWave(wave, phase, f) + 0.25 * std::sin(TAU * 2 * phase) * std::exp(-t * 8);
            out[s0 + i] += gain * Envelope(t, attack, decay, len) * v;
        }
    }
}

// The end of the buffer beyond `length` is faded into its start: a seamless loop.
std::vector<double> FoldLoop(const std::vector<double>& in, size_t length) {
    std::vector<double> out(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(length));
    size_t tail = in.size() - length;
    // At i = 0 the output is in[length], the sample that followed the last one kept, so the jump
    // back to the start continues the wave. The weight then moves linearly to the start's own
    // samples. The tail must not be longer than `length`.
    for (size_t i = 0; i < tail; ++i) {
        double w = static_cast<double>(i) / static_cast<double>(tail);
        out[i] = out[i] * w + in[length + i] * (1 - w);
    }
    return out;
}

// A one-shot gets its own short fades; then the whole is scaled to `levelDb` (as
// SoundLevelDb measures it). Whether that keeps the peak in bounds is for the checks.
std::vector<float> Finish(std::vector<double> in, bool loop, double levelDb) {
    if (!loop) {
        size_t in0 = static_cast<size_t>(FADE_IN * RATE), out0 = static_cast<size_t>(FADE_OUT * RATE);
        for (size_t i = 0; i < in.size(); ++i) {
            // Both factors are 0 at the outermost samples, so a one-shot starts and ends at exact
            // zero, as the edge checks want. The fades come before the level is measured because
            // they change it.
            double head = static_cast<double>(i) / static_cast<double>(in0);
            double tail = static_cast<double>(in.size() - 1 - i) / static_cast<double>(out0);
            in[i] *= Smooth(head) * Smooth(tail);
        }
    }
    std::vector<float> out(in.begin(), in.end());
    // The gap in dB becomes a factor: a sound measured at -26 dB with a target of -20 dB is
    // multiplied by about 2.
    double g = std::pow(10.0, (levelDb - SoundLevelDb(out, loop)) / 20);
    for (size_t i = 0; i < in.size(); ++i) out[i] = static_cast<float>(in[i] * g);
    return out;
}

std::vector<double> RenderSound(const json& s) {
    double duration = s.at("duration").get<double>();
    bool loop = s.value("loop", false);
    // A loop is rendered a quarter of a second too long; FoldLoop uses that surplus for its
    // crossfade and cuts the buffer back to the duration.
    double fold = loop ? 0.25 : 0.0;
    std::vector<double> buf(static_cast<size_t>((duration + fold) * RATE), 0.0);
    // One noise source serves all layers of a sound and starts from the same seed for each sound.
    // Reordering the noise layers changes their hiss, but other sounds are unaffected.
    Noise noise;
    for (const json& l : s.at("layers")) {
        std::string type = l.at("type").get<std::string>();
        double start = l.value("start", 0.0), length = l.value("length", duration + fold - start);
        if (type == "tone")
            AddTone(buf, l, start, length);
        else if (type == "noise")
            AddNoise(buf, l, start, length, noise);
        else if (type == "notes")
            AddNotes(buf, l);
        else
            throw std::runtime_error("content/sounds.json: unknown layer type " + type + " in " +
                                     s.at("name").get<std::string>());
    }
    if (loop) buf = FoldLoop(buf, static_cast<size_t>(duration * RATE));
    return buf;
}

// A gentle loop: chords, bass, a pentatonic melody and a soft hat. Every note that rings
// past the end wraps to the start, so the loop point is seamless by construction.
std::vector<double> RenderMusic(const json& m) {
    double bpm = m.at("bpm").get<double>();
    int bars = m.at("bars").get<int>(), key = m.at("key").get<int>();
    double beat = 60.0 / bpm, bar = 4 * beat;
    // The length is rounded to whole samples once, and everything below wraps at it. At 120 bpm a
    // bar lasts 2 s, so 8 bars make 705600 samples.
    size_t total = static_cast<size_t>(std::llround(bars * bar * RATE));
    std::vector<double> buf(total, 0.0);
    const json& g = m.at("gains");
    // The melody draws from `rng` and the hat from `noise`, so a change to the hat leaves the tune
    // alone.
    std::mt19937 rng(m.at("seed").get<uint32_t>());
    Noise noise;
    auto note = [&](double start, double midi, double len, double gain, WaveKind wave, double attack, double decay) {
        double f = MidiToHz(midi), phase = 0;
        size_t s0 = static_cast<size_t>(start * RATE), n = static_cast<size_t>(len * RATE);
        for (size_t i = 0; i < n; ++i) {
            double t = static_cast<double>(i) / RATE;
            phase += f / RATE;
            double v = BandLimitedWave(wave, phase, f) + 0.2 * std::sin(TAU * 2 * phase) * std::exp(-t * 6);
            buf[(s0 + i) % total] += gain * Envelope(t, attack, decay, len) * v;
        }
    };
    const json& prog = m.at("progression");
    const int PENTA[] = {0, 2, 4, 7, 9};
    int lastStep = 2;
    for (int b = 0; b < bars; ++b) {
        const json& chord = prog[static_cast<size_t>(b) % prog.size()];
        int root = key + chord[0].get<int>();
        bool minor = chord[1].get<std::string>() == "min";
        int third = minor ? 3 : 4;
        double t0 = b * bar;
        // Chords last 5 % longer than the bar, so each overlaps the next, and the last one wraps
        // into the first bar.
        for (int k : {0, third, 7})
            note(t0, root + k - 12 + 12, bar * 1.05, g.at("chords").get<double>(), WaveKind::Sine, 0.08, bar * 1.2);
        note(t0, root - 24, beat * 1.8, g.at("bass").get<double>(), WaveKind::Triangle, 0.01, beat * 2);
        note(t0 + 2 * beat, root - 24 + 7, beat * 1.8, g.at("bass").get<double>() * 0.8, WaveKind::Triangle, 0.01,
             beat * 2);
        // Melody: a walk over the pentatonic scale in eighths, resting now and then.
        for (int e = 0; e < 8; ++e) {
            // One draw in five is a rest. A rest uses one draw and a note three, so any change
            // here alters the rest of the melody.
            if (rng() % 5 == 0) continue;
            int step = lastStep + static_cast<int>(rng() % 5) - 2;
            step = std::clamp(step, 0, 9);
            lastStep = step;
            // The ten steps cover two octaves of five notes: step 7 gives PENTA[2] + 12, which is
            // 16 semitones above key + 12. `lastStep` carries over from bar to bar, so the walk
            // moves at most two steps from one note to the next.
            int midi = key + 12 + PENTA[step % 5] + 12 * (step / 5);
            double len = (rng() % 3 == 0) ? beat : beat / 2;
            note(t0 + e * beat / 2, midi, len, g.at("melody").get<double>(), WaveKind::Triangle, 0.005, len * 1.5);
        }
        for (int e = 0; e < 8; ++e) {
            // A soft tick: noise above 6 kHz with a 1 ms rise, not a broadband click.
            size_t s0 = static_cast<size_t>((t0 + e * beat / 2 + beat / 4) * RATE);
            // New filters for each tick, so nothing of the previous one rings on into it.
            Biquad high[2] = {Biquad(Biquad::Kind::HighPass), Biquad(Biquad::Kind::HighPass)};
            for (Biquad& f : high) f.SetCorner(6000);
            for (size_t i = 0; i < static_cast<size_t>(0.04 * RATE); ++i) {
                double y = noise.Next();
                for (Biquad& f : high) y = f.Process(y);
                double t = static_cast<double>(i) / RATE;
                buf[(s0 + i) % total] += g.at("hat").get<double>() * Smooth(t / 0.001) * std::exp(-t * 120) * y;
            }
        }
    }
    return buf;
}

}  // namespace

void BakeSounds(OutputFolder& out, const std::filesystem::path& content) {
    std::string text;
    if (!ReadText(content / "sounds.json", text)) throw std::runtime_error("content/sounds.json: cannot read");
    json spec = json::parse(text);
    json index = json::object();
    // The music first: every other sound's level is set against it.
    const json& m = spec.at("music");
    double musicDb = m.at("level").get<double>();
    std::vector<float> music = Finish(RenderMusic(m), true, musicDb);
    std::string musicName = m.at("name").get<std::string>();
    // A recipe that sounds wrong stops the bake here, naming the sound.
    auto check = [&](const std::string& name, const std::vector<float>& pcm, bool loop) {
        std::vector<std::string> errors = CheckSound(name, pcm, loop, musicDb);
        std::string all;
        for (const std::string& e : errors) all += (all.empty() ? "" : "; ") + e;
        if (!all.empty()) throw std::runtime_error("content/sounds.json: " + all);
    };
    check(musicName, music, true);
    out.Write("Audio/" + musicName + ".wav", EncodeWav(music, 1));
    index[musicName] = {{"Loop", true}, {"Seconds", static_cast<double>(music.size()) / RATE}};
    for (const json& s : spec.at("sounds")) {
        std::string name = s.at("name").get<std::string>();
        bool loop = s.value("loop", false);
        // A sound's "level" is an offset from the music: 3 with the music at -20 dB gives a target
        // of -17 dB.
        std::vector<float> pcm = Finish(RenderSound(s), loop, musicDb + s.at("level").get<double>());
        check(name, pcm, loop);
        out.Write("Audio/" + name + ".wav", EncodeWav(pcm, 1));
        index[name] = {{"Loop", loop}, {"Seconds", static_cast<double>(pcm.size()) / RATE}};
    }
    out.WriteJson("Audio/Sounds.json", index);
}

}  // namespace bake
