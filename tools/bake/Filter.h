#pragma once
// Second-order (12 dB per octave) Butterworth filters for the synthesiser's noise, whose
// corner may glide from sample to sample. Cascade two for a steeper band edge.
namespace bake {

class Biquad {
public:
    enum class Kind { LowPass, HighPass };
    explicit Biquad(Kind kind) : _kind(kind) {}

    // Sets the corner (Hz at the 44.1 kHz output); cheap enough to call every sample.
    void SetCorner(double hz);
    double Process(double x);

private:
    Kind _kind;
    double _b0 = 1, _b1 = 0, _b2 = 0, _a1 = 0, _a2 = 0;
    double _x1 = 0, _x2 = 0, _y1 = 0, _y2 = 0;
};

}  // namespace bake
