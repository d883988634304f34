/*
 * Stores an object's local position, rotation and scale, and derives its world matrix and rotation
 * from them on demand. Setters convert world input through the parent, write the local values and
 * call Invalidate, which marks the whole subtree dirty; world getters go through Refresh, which
 * rebuilds from the parent's refreshed result. Code that writes a local field directly must call
 * Invalidate afterwards, or descendants keep stale matrices. Reparenting also moves the owning
 * pointer between child lists and scene roots.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"
#include "engine/core/TransformChangeList.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

namespace engine {

namespace {
// Maps an angle into [0, 360): -30 becomes 330 and 750 becomes 30.
float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) {
        d += 360.0f;
    }
    // fmod of a tiny negative number can round up to exactly 360
    return d >= 360.0f ? 0.0f : d;
}
} // namespace

glm::quat Transform::EulerToQuat(const glm::vec3& degrees) {
    glm::vec3 r = glm::radians(degrees);
    // The half-angle sine and cosine in double, rounded to float once: the C libraries' float sinf
    // and cosf differ by an ulp between the desktop and the browser for some angles, which turned a
    // scene's sun or a bank a hair differently there and made the state hashes disagree. The double
    // versions are exact to well under a float's ulp in both.
    auto turn = [](float radians, const glm::vec3& axis) {
        double half = 0.5 * static_cast<double>(radians);
        return glm::quat(static_cast<float>(std::cos(half)), axis * static_cast<float>(std::sin(half)));
    };
    // The rightmost factor acts first: roll about Z, then pitch about X, then yaw about Y.
    // QuatToEuler extracts angles for this same order, so the two must change together.
    return turn(r.y, glm::vec3(0, 1, 0)) * turn(r.x, glm::vec3(1, 0, 0)) * turn(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 Transform::QuatToEuler(const glm::quat& q) {
    // R = Ry * Rx * Rz; m[col][row] in glm.
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    float r12 = m[2][1]; // row 1, column 2
    // In this rotation order r12 is -sin(x), so r12 = 0.5 gives a pitch of -30, returned as 330.
    // The clamp matters because rounding can push r12 just past 1, where asin returns NaN.
    float x = std::asin(std::clamp(-r12, -1.0f, 1.0f));
    float y, z;
    // Yaw and roll both come from terms multiplied by cos(x). Beyond about 89.2 degrees of pitch
    // those terms are nearly zero and atan2 would return noise.
    if (std::abs(r12) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]); // r02, r22
        z = std::atan2(m[0][1], m[1][1]); // r10, r11
    } else {
        // Gimbal lock: fold the roll into the yaw.
        z = 0.0f;
        y = std::atan2(-m[0][2], m[0][0]); // -r20, r00
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

Transform::~Transform() {
    if (_changeList) {
        _changeList->Unwatch(*this);
    }
}

void Transform::NoteChangeSlow() {
    // Requires _changeList to be set; there is no null check here.
    _changeList->Push(*this);
}

// Recurses even into children that are already dirty, so every descendant gets its change flag and
// its notice. The shared counter rises once per transform visited: a parent with three leaf
// children adds 4.
void Transform::Invalidate() {
    ++s_changeCount;
    _dirty = true;
    _hasChanged = true;
    NoteChange();
    for (auto& child : _gameObject->_children) {
        child->_transform.Invalidate();
    }
}

// Checking only this transform's flag is enough, because Invalidate on an ancestor has already
// marked everything below it. The calls to the parent refresh it first, so a dirty chain is
// rebuilt from the top down.
void Transform::Refresh() const {
    if (!_dirty) {
        return;
    }
    glm::mat4 local = glm::translate(glm::mat4(1.0f), _localPosition) * glm::mat4_cast(_localRotation) *
                      glm::scale(glm::mat4(1.0f), _localScale);
    if (_parent) {
        _localToWorld = _parent->LocalToWorldMatrix() * local;
        // Built from rotations alone rather than extracted from the matrix, so scale in the chain
        // cannot distort it.
        _worldRotation = _parent->Rotation() * _localRotation;
    } else {
        _localToWorld = local;
        _worldRotation = _localRotation;
    }
    _dirty = false;
}

void Transform::SetLocalPosition(const glm::vec3& p) {
    _localPosition = p;
    Invalidate();
}
void Transform::SetLocalRotation(const glm::quat& q) {
    // Refresh turns this quaternion straight into a matrix, which is a pure rotation only for unit
    // length.
    _localRotation = glm::normalize(q);
    Invalidate();
}
void Transform::SetLocalScale(const glm::vec3& s) {
    _localScale = s;
    Invalidate();
}
glm::vec3 Transform::LocalEulerAngles() const {
    return QuatToEuler(_localRotation);
}
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    SetLocalRotation(EulerToQuat(degrees));
}

void Transform::SetLocal(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale) {
    _localPosition = position;
    _localRotation = glm::normalize(rotation);
    _localScale = scale;
    // One walk of the subtree covers all three values; calling the separate setters would take
    // three.
    Invalidate();
}

const glm::mat4& Transform::LocalToWorldMatrix() const {
    Refresh();
    return _localToWorld;
}

glm::vec3 Transform::Position() const {
    return glm::vec3(LocalToWorldMatrix()[3]);
}

void Transform::SetPosition(const glm::vec3& p) {
    if (_parent) {
        // With an unrotated parent at (10, 0, 0) and scale 2, a world position of (14, 0, 0) is
        // stored as local (2, 0, 0).
        _localPosition = glm::vec3(glm::inverse(_parent->LocalToWorldMatrix()) * glm::vec4(p, 1.0f));
    } else {
        _localPosition = p;
    }
    Invalidate();
}

glm::quat Transform::Rotation() const {
    Refresh();
    return _worldRotation;
}

void Transform::SetRotation(const glm::quat& q) {
    glm::quat world = glm::normalize(q);
    // World rotation is parent * local, so the inverse of the parent's rotation on the left leaves
    // the local part. Normalising again removes rounding error from the product.
    _localRotation = _parent ? glm::normalize(glm::inverse(_parent->Rotation()) * world) : world;
    Invalidate();
}

glm::vec3 Transform::EulerAngles() const {
    return QuatToEuler(Rotation());
}
void Transform::SetEulerAngles(const glm::vec3& degrees) {
    SetRotation(EulerToQuat(degrees));
}

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    SetPosition(p);
    SetRotation(q);
}

// Multiplies local scales per axis and ignores rotations between levels, so under a rotated,
// unevenly scaled chain it only approximates the real stretch.
glm::vec3 Transform::LossyScale() const {
    glm::vec3 s = _localScale;
    for (Transform* t = _parent; t; t = t->_parent) {
        s *= t->_localScale;
    }
    return s;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(LocalToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(glm::inverse(LocalToWorldMatrix()) * glm::vec4(world, 1.0f));
}

glm::vec3 Transform::TransformVector(const glm::vec3& local) const {
    // The w of 0 drops the translation but keeps rotation and scale, unlike TransformPoint, which
    // uses 1.
    return glm::vec3(LocalToWorldMatrix() * glm::vec4(local, 0.0f));
}

void Transform::Translate(const glm::vec3& delta, Space space) {
    if (space == Space::Self) {
        SetPosition(Position() + TransformDirection(delta));
    } else {
        SetPosition(Position() + delta);
    }
}

void Transform::Rotate(const glm::vec3& eulerDegrees, Space space) {
    glm::quat r = EulerToQuat(eulerDegrees);
    if (space == Space::Self) {
        // Multiplying on the right turns about the object's own axes; the world case multiplies on
        // the left to turn about the world's.
        SetLocalRotation(_localRotation * r);
    } else {
        SetRotation(r * Rotation());
    }
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    glm::vec3 dir = target - Position();
    // A target closer than about 1e-6 gives no usable direction, so the rotation stays as it is.
    if (glm::dot(dir, dir) < 1e-12f) {
        return;
    }
    dir = glm::normalize(dir);
    glm::vec3 up = worldUp;
    // When up is nearly parallel to the view direction, their cross product vanishes. Looking
    // straight down with up (0, 1, 0) switches to (0, 0, 1), which gives right = (1, 0, 0).
    if (std::abs(glm::dot(dir, glm::normalize(up))) > 0.9999f) {
        up = std::abs(dir.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
    }
    // Left-handed basis: right = up × forward.
    glm::vec3 right = glm::normalize(glm::cross(up, dir));
    glm::vec3 trueUp = glm::cross(dir, right);
    // The columns are where local X, Y and Z end up, so Z faces the target.
    glm::mat3 basis(right, trueUp, dir);
    SetRotation(glm::quat_cast(basis));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent) {
        return;
    }
    // The walk starts at the new parent itself, so parenting to oneself is refused too. A cycle
    // would make every loop that climbs the parents endless.
    for (Transform* t = parent; t; t = t->_parent) {
        if (t == this) {
            Log::Error("SetParent: '" + _gameObject->Name() +
                       "' cannot become a child of its own descendant");
            return;
        }
    }
    // Read before _parent changes, since all three are derived from the old chain.
    glm::vec3 worldPos = Position();
    glm::quat worldRot = Rotation();
    glm::vec3 worldScale = LossyScale();
    Transform* oldParent = _parent;

    GameObject& self = *_gameObject;
    std::unique_ptr<GameObject> owned;
    // Take ownership out of the old place.
    if (oldParent) {
        auto& siblings = oldParent->_gameObject->_children;
        for (auto it = siblings.begin(); it != siblings.end(); ++it) {
            if (it->get() == &self) {
                // Moving the pointer out before the erase keeps the object, and this transform
                // inside it, alive while it is in neither list.
                owned = std::move(*it);
                siblings.erase(it);
                break;
            }
        }
    } else if (Scene* scene = self.GetScene()) {
        auto& roots = scene->_roots;
        for (auto it = roots.begin(); it != roots.end(); ++it) {
            if (it->get() == &self) {
                owned = std::move(*it);
                roots.erase(it);
                break;
            }
        }
    }
    if (!owned) {
        // A free-standing object (a template root under construction): the caller keeps ownership.
        _parent = parent;
        if (parent) {
            Log::Error("SetParent: '" + self.Name() + "' is not owned by a scene or parent");
        }
        Invalidate();
        return;
    }

    _parent = parent;
    if (parent) {
        parent->_gameObject->_children.push_back(std::move(owned));
        if (self.GetScene() != parent->_gameObject->GetScene()) {
            self.SetSceneRecursive(parent->_gameObject->GetScene());
        }
    } else {
        Scene* scene = self.GetScene();
        // A child of a template has no scene of its own, so when detached it joins the active one.
        if (!scene && World::Current()) {
            scene = World::Current()->ActiveScene();
        }
        if (scene) {
            scene->_roots.push_back(std::move(owned));
            self.SetSceneRecursive(scene);
        } else {
            owned.release(); // unreachable in practice: there is no scene to hold it
        }
    }

    if (worldPositionStays) {
        _dirty = true;
        // Both setters convert through the new _parent, so they must run after the relink. When
        // worldPositionStays is false the local values are kept and the object moves with its new
        // parent.
        SetPosition(worldPos);
        SetRotation(worldRot);
        glm::vec3 parentScale = parent ? parent->LossyScale() : glm::vec3(1.0f);
        glm::vec3 s = worldScale;
        for (int i = 0; i < 3; ++i) {
            // World scale 6 under a parent scale of 3 gives local 2. An axis where the parent is
            // nearly zero keeps the world value instead of dividing by it.
            s[i] = std::abs(parentScale[i]) > 1e-12f ? worldScale[i] / parentScale[i] : worldScale[i];
        }
        _localScale = s;
    }
    Invalidate();
    if (World* world = World::Current()) {
        // Told last, once links, scene and placement are final.
        world->OnParentChanged(self, oldParent);
    }
}

size_t Transform::ChildCount() const {
    return _gameObject->_children.size();
}

// A negative argument converts to a huge size_t, so it also yields null.
Transform* Transform::GetChild(size_t index) const {
    auto& c = _gameObject->_children;
    return index < c.size() ? &c[index]->_transform : nullptr;
}

// Searches the parent's children, or the scene roots for a root object. A free-standing object
// reports 0.
int Transform::SiblingIndex() const {
    const std::vector<std::unique_ptr<GameObject>>* list = nullptr;
    if (_parent) {
        list = &_parent->_gameObject->_children;
    } else if (_gameObject->GetScene()) {
        list = &_gameObject->GetScene()->_roots;
    }
    if (!list) {
        return 0;
    }
    for (size_t i = 0; i < list->size(); ++i) {
        if ((*list)[i].get() == _gameObject) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    std::vector<std::unique_ptr<GameObject>>* list = nullptr;
    if (_parent) {
        list = &_parent->_gameObject->_children;
    } else if (_gameObject->GetScene()) {
        list = &_gameObject->GetScene()->_roots;
    }
    if (!list) {
        return;
    }
    int current = SiblingIndex();
    // Out-of-range requests land on the nearest end.
    int target = std::clamp(index, 0, static_cast<int>(list->size()) - 1);
    if (current == target) {
        return;
    }
    auto owned = std::move((*list)[current]);
    list->erase(list->begin() + current);
    // The target is the index after removal: moving A to 2 in A B C D leaves B C D, then gives B C
    // A D.
    list->insert(list->begin() + target, std::move(owned));
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->_parent) {
        t = t->_parent;
    }
    return *t;
}

// Counts a transform as a child of itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->_parent) {
        if (t == &ancestor) {
            return true;
        }
    }
    return false;
}

// An empty path returns this transform. Empty and "." parts are skipped, so "Arm//Hand/" finds the
// same object as "Arm/Hand".
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".") {
            continue;
        }
        const Transform* next = nullptr;
        for (auto& child : current->_gameObject->_children) {
            // The first child with the name wins and there is no backtracking: if two children are
            // called Arm, a Hand under the second is not found.
            if (child->Name() == part) {
                next = &child->_transform;
                break;
            }
        }
        if (!next) {
            return nullptr;
        }
        current = next;
    }
    return const_cast<Transform*>(current);
}

} // namespace engine
