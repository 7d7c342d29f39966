#pragma once
// Vector, quaternion and matrix types as the game uses them (glm underneath), with the
// few helpers that game code calls by name.
#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Vector2Int = glm::ivec2;
using Quaternion = glm::quat;
using Matrix4x4 = glm::mat4;

constexpr float PI = 3.14159265358979323846f;
constexpr float Deg2Rad = PI / 180.0f;
constexpr float Rad2Deg = 180.0f / PI;

namespace math {

inline float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }
inline bool Approximately(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f * 8.0f);
}
inline int RoundToInt(float v) { return static_cast<int>(std::lround(v)); }
inline int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
inline int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }

// Rotation from Euler angles in degrees, applied about z, then x, then y (the usual
// convention of game engines, so a 2D rotation is just the z angle).
inline Quaternion Euler(float x, float y, float z) {
    Quaternion qx = glm::angleAxis(x * Deg2Rad, Vector3(1, 0, 0));
    Quaternion qy = glm::angleAxis(y * Deg2Rad, Vector3(0, 1, 0));
    Quaternion qz = glm::angleAxis(z * Deg2Rad, Vector3(0, 0, 1));
    return qy * qx * qz;
}
inline Quaternion Euler(const Vector3& e) { return Euler(e.x, e.y, e.z); }

// Inverse of Euler(): angles in degrees in [0, 360).
Vector3 ToEuler(const Quaternion& q);

// Wraps an angle in degrees into (-180, 180].
inline float WrapAngle(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    if (a > 180.0f) a -= 360.0f;
    if (a <= -180.0f) a += 360.0f;
    return a;
}

inline Quaternion Identity() { return Quaternion(1, 0, 0, 0); }

}  // namespace math
}  // namespace engine
