#pragma once
// A tween of one value reached through a getter and a setter: floats, 2D and 3D vectors
// and colours. The start value is read when the tween starts (after its delay), so a
// step of a sequence starts from wherever the steps before it left the property.
#include <functional>
#include <utility>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/tween/TweenCore.h"

namespace engine {

// a at p = 0 and exactly b at p = 1; p may leave 0..1 for the overshooting curves.
inline float TweenLerp(float a, float b, float p) { return a * (1.0f - p) + b * p; }
inline Vector2 TweenLerp(const Vector2& a, const Vector2& b, float p) { return a * (1.0f - p) + b * p; }
inline Vector3 TweenLerp(const Vector3& a, const Vector3& b, float p) { return a * (1.0f - p) + b * p; }
inline Color TweenLerp(const Color& a, const Color& b, float p) {
    return {TweenLerp(a.r, b.r, p), TweenLerp(a.g, b.g, p), TweenLerp(a.b, b.b, p), TweenLerp(a.a, b.a, p)};
}
inline float TweenAdd(float a, float b) { return a + b; }
inline Vector2 TweenAdd(const Vector2& a, const Vector2& b) { return a + b; }
inline Vector3 TweenAdd(const Vector3& a, const Vector3& b) { return a + b; }
inline Color TweenAdd(const Color& a, const Color& b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }

template <typename T>
class ValueTween : public TweenCore {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;

    ValueTween(Getter getter, Setter setter, const T& endValue, double seconds)
        : _get(std::move(getter)), _set(std::move(setter)), _endSetting(endValue) {
        duration = seconds;
    }

    bool ApplyFrom(bool relativeFrom) override {
        if (IsStarted() || TargetGone()) return false;
        T current = _get();
        _start = relativeFrom ? TweenAdd(current, _endSetting) : _endSetting;
        _end = current;
        _isFrom = true;
        _set(_start);
        return true;
    }

    const T& StartValue() const { return _start; }
    const T& EndValue() const { return _end; }

protected:
    void Startup() override {
        if (_isFrom) return;
        _start = _get();
        _end = relative ? TweenAdd(_start, _endSetting) : _endSetting;
    }
    void ApplyAt(float t) override { _set(TweenLerp(_start, _end, Eased(t))); }

private:
    Getter _get;
    Setter _set;
    T _endSetting;
    T _start{};
    T _end{};
    bool _isFrom = false;
};

}  // namespace engine
