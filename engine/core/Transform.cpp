/*
 * Keeps a tree of local positions, rotations and scales and derives world values from it. Setters
 * store local values and mark the whole subtree dirty; the world matrix is rebuilt only when next
 * read, pulling in the ancestors' matrices on the way up. World rotation and scale are not cached
 * but multiplied up the parent chain on each call. World setters convert into the parent's space
 * and go through the local setters, so every change takes the same dirty path.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <atomic>

#include "engine/core/GameObject.h"

namespace engine {

// Shared by all transforms, so no two changes carry the same stamp.
static std::atomic<uint64_t> g_stamp{1};

Transform::Transform() : Component() {}

// Descends even where a child is already dirty, so each descendant also gets a new stamp.
void Transform::MarkDirty() {
    _worldDirty = true;
    _changeStamp = ++g_stamp;
    for (Transform* c : _children) c->MarkDirty();
}

void Transform::SetLocalPosition(const Vector3& p) {
    // An equal value leaves the subtree's cached matrices and stamps untouched.
    if (p == _localPosition) return;
    _localPosition = p;
    MarkDirty();
}

void Transform::SetLocalRotation(const Quaternion& q) {
    if (q == _localRotation) return;
    _localRotation = q;
    MarkDirty();
}

void Transform::SetLocalScale(const Vector3& s) {
    if (s == _localScale) return;
    _localScale = s;
    MarkDirty();
}

const Matrix4x4& Transform::LocalToWorldMatrix() const {
    if (_worldDirty) {
        // Scale applies first, then rotation, then translation; swapping the factors would let the
        // scale stretch the offset.
        Matrix4x4 local = glm::translate(Matrix4x4(1.0f), _localPosition) * glm::mat4_cast(_localRotation) *
                          glm::scale(Matrix4x4(1.0f), _localScale);
        _world = _parent ? _parent->LocalToWorldMatrix() * local : local;
        _worldDirty = false;
    }
    return _world;
}

Vector3 Transform::Position() const {
    if (!_parent) return _localPosition;
    return Vector3(LocalToWorldMatrix()[3]);
}

void Transform::SetPosition(const Vector3& p) {
    if (!_parent) {
        SetLocalPosition(p);
        return;
    }
    SetLocalPosition(Vector3(glm::inverse(_parent->LocalToWorldMatrix()) * Vector4(p, 1.0f)));
}

Quaternion Transform::Rotation() const { return _parent ? _parent->Rotation() * _localRotation : _localRotation; }

void Transform::SetRotation(const Quaternion& q) {
    SetLocalRotation(_parent ? glm::normalize(glm::inverse(_parent->Rotation()) * q) : q);
}

// A component-wise product that ignores rotations between the levels: 2 above 3 gives 6.
Vector3 Transform::LossyScale() const { return _parent ? _parent->LossyScale() * _localScale : _localScale; }

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetRotation(q);
    SetPosition(p);
}

void Transform::Rotate(const Vector3& eulerDegrees) {
    // Multiplying on the right turns about the object's own axes; normalizing keeps rounding
    // errors from building up over many calls.
    SetLocalRotation(glm::normalize(_localRotation * math::Euler(eulerDegrees)));
}

Vector3 Transform::TransformPoint(const Vector3& p) const { return Vector3(LocalToWorldMatrix() * Vector4(p, 1.0f)); }

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Vector3(glm::inverse(LocalToWorldMatrix()) * Vector4(p, 1.0f));
}

// Local values and the cached matrix stay as they were, so the caller must mark this transform
// dirty, as SetParent does.
void Transform::DetachFromParent() {
    if (!_parent) return;
    auto& siblings = _parent->_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    _parent = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    if (parent && (parent == this || parent->IsChildOf(this))) return;  // would make a cycle
    // The world pose and active state depend on the old parent, so they are read before detaching.
    Vector3 wp = Position();
    Quaternion wr = Rotation();
    Vector3 ws = LossyScale();
    bool wasActive = GetGameObject() && GetGameObject()->ActiveInHierarchy();
    DetachFromParent();
    _parent = parent;
    if (parent) parent->_children.push_back(this);
    if (worldPositionStays) {
        Vector3 ps = parent ? parent->LossyScale() : Vector3(1);
        // World scale 6 under a parent scaled 2 becomes local 3; a zero parent axis would divide
        // by zero, so the world value is kept there.
        _localScale = Vector3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                              ps.z != 0 ? ws.z / ps.z : ws.z);
        _localRotation = parent ? glm::normalize(glm::inverse(parent->Rotation()) * wr) : wr;
        MarkDirty();
        _localPosition = parent ? Vector3(glm::inverse(parent->LocalToWorldMatrix()) * Vector4(wp, 1.0f)) : wp;
    }
    MarkDirty();
    if (GameObject* go = GetGameObject()) go->OnHierarchyChanged(wasActive);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= static_cast<int>(_children.size())) return nullptr;
    return _children[index];
}

// Walks one name per level, taking the first match without backtracking: for "a/b" with two
// children named "a", only the first is searched for "b". An empty path gives null.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->_children)
            if (c->GetGameObject() && c->GetGameObject()->name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path = path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur == this ? nullptr : cur);
}

int Transform::GetSiblingIndex() const {
    if (!_parent) return 0;
    auto& s = _parent->_children;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!_parent) return;
    auto& s = _parent->_children;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    // Clamped after removal: among three siblings the index ends up 0 to 2, so SetAsLastSibling
    // can pass the full count.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
    MarkDirty();  // draw order of siblings may depend on it
}

void Transform::SetAsLastSibling() {
    if (_parent) SetSiblingIndex(static_cast<int>(_parent->_children.size()));
}

// A transform counts as its own child here.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == other) return true;
    return false;
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->_parent) t = t->_parent;
    return t;
}

}  // namespace engine
