#pragma once
// Position, rotation and scale of a game object, and its place in the hierarchy.
// World values are derived from the parent chain and cached; ChangeStamp() moves on every
// change of the world transform so that renderers can tell what moved.
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Transform : public Component {
public:
    Transform();

    Vector3 LocalPosition() const { return _localPosition; }
    void SetLocalPosition(const Vector3& p);
    Quaternion LocalRotation() const { return _localRotation; }
    void SetLocalRotation(const Quaternion& q);
    Vector3 LocalScale() const { return _localScale; }
    void SetLocalScale(const Vector3& s);
    Vector3 LocalEulerAngles() const { return math::ToEuler(_localRotation); }
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(math::Euler(e)); }

    Vector3 Position() const;
    void SetPosition(const Vector3& p);
    Quaternion Rotation() const;
    void SetRotation(const Quaternion& q);
    Vector3 EulerAngles() const { return math::ToEuler(Rotation()); }
    void SetEulerAngles(const Vector3& e) { SetRotation(math::Euler(e)); }
    Vector3 LossyScale() const;

    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    void Translate(const Vector3& delta) { SetPosition(Position() + delta); }
    void Rotate(const Vector3& eulerDegrees);  // about local axes

    Vector3 Right() const { return Rotation() * Vector3(1, 0, 0); }
    Vector3 Up() const { return Rotation() * Vector3(0, 1, 0); }
    Vector3 Forward() const { return Rotation() * Vector3(0, 0, 1); }

    const Matrix4x4& LocalToWorldMatrix() const;
    Matrix4x4 WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const { return Rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const { return glm::inverse(Rotation()) * d; }

    Transform* Parent() const { return _parent; }
    // worldPositionStays keeps the world position, rotation and scale; otherwise the local
    // values are kept and the world ones change.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(_children.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& Children() const { return _children; }
    // Direct child by name, or a path "a/b/c" below this transform.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform* other) const;
    Transform* Root();

    uint64_t ChangeStamp() const { return _changeStamp; }

private:
    friend class GameObject;
    void MarkDirty();
    void DetachFromParent();

    Vector3 _localPosition{0, 0, 0};
    Quaternion _localRotation{1, 0, 0, 0};
    Vector3 _localScale{1, 1, 1};
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    mutable Matrix4x4 _world{1.0f};
    mutable bool _worldDirty = true;
    uint64_t _changeStamp = 1;
};

}  // namespace engine
