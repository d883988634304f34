#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/event/Event.h"

#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

namespace engine {

/// What a distance beyond either end of a path means.
enum class PathEndMode {
    Loop = 0,    ///< wraps around: distance modulo the length
    Reverse = 1, ///< ping-pongs between the ends
    Stop = 2,    ///< clamps to [0, length]
};

/// A smooth path through control points (local space of its object), a centripetal Catmull-Rom
/// curve that never overshoots into loops or cusps; or, in straight mode, straight segments from
/// point to point (corners stay sharp, the length is exact and rotations face along each segment,
/// turning at the corner). The curve is sampled into an arc-length table,
/// so every distance is measured along the path in world units; world samples are cached and
/// rebuilt when the object's placement changes.
///
/// Fallbacks: repeated consecutive points count once. With a single distinct point every query
/// returns that point, the length is 0 and rotations are the identity; with no points the object's
/// position stands in for it. A warning is logged once per change of the points.
///
/// Queries are const but refresh the cached tables, so they are for the game thread only.
class SplinePath : public Component {
public:
    /// Fields: `_points` (local control points), `_closed` (the last point joins the first),
    /// `_samplesPerSegment` (1..256 samples between two control points of a curve), `_straight`
    /// (straight segments instead of a curve).
    static void Reflect(TypeBuilder<SplinePath>& t);

    /// Takes the fields as content left them.
    void OnCreate() override;

    /// Control points in local space.
    const std::vector<glm::vec3>& Points() const { return _points; }
    /// Replaces the control points and raises OnPathChanged.
    void SetPoints(std::vector<glm::vec3> points);
    /// True when the last point joins the first.
    bool Closed() const { return _closed; }
    /// Opens or closes the path and raises OnPathChanged.
    void SetClosed(bool closed);
    /// True when the points are joined by straight segments.
    bool Straight() const { return _straight; }
    /// Switches between straight segments and the curve, and raises OnPathChanged.
    void SetStraight(bool straight);
    /// Samples between two control points (curves only: a straight segment needs none).
    int SamplesPerSegment() const { return _samplesPerSegment; }
    /// Sets the sampling density (clamped to 1..256) and raises OnPathChanged.
    void SetSamplesPerSegment(int samples);

    /// Length along the path in world units.
    float Length() const;
    /// The world point `distance` along the path under `mode`.
    glm::vec3 GetPointAtDistance(float distance, PathEndMode mode = PathEndMode::Loop) const;
    /// A rotation whose forward (+Z) runs along the path's direction of increasing distance at
    /// `distance`, with world up (+Y) as the up hint. Under Reverse it does not turn around on the
    /// way back: a follower flips it when it needs to.
    glm::quat GetRotationAtDistance(float distance, PathEndMode mode = PathEndMode::Loop) const;
    /// Point and rotation at once (one table look-up).
    void GetPoseAtDistance(float distance, PathEndMode mode, glm::vec3& position, glm::quat& rotation) const;
    /// The distance along the path of the path's point closest to `worldPoint`.
    float GetClosestDistanceAlongPath(const glm::vec3& worldPoint) const;
    /// The path's point closest to `worldPoint`.
    glm::vec3 GetClosestPointOnPath(const glm::vec3& worldPoint) const;

    /// Maps any distance into [0, length] under `mode` (NaN maps to 0).
    static float MapDistance(float distance, float length, PathEndMode mode);

    /// Raised by SetPoints, SetClosed and SetSamplesPerSegment (not by moving the object).
    Event<SplinePath> OnPathChanged{"OnPathChanged"};

private:
    void MarkChanged();
    void RebuildLocal() const;
    void RefreshWorld() const;
    size_t SegmentAt(float distance) const;
    /// The sample segment and the fraction along it; SIZE_MAX for a single-point path.
    size_t Locate(float distance, PathEndMode mode, float& fraction) const;
    float ClosestOnSegments(const glm::vec3& point, size_t first, size_t last, float& bestSq) const;

    std::vector<glm::vec3> _points;
    bool _closed = false;
    bool _straight = false;
    int _samplesPerSegment = 16;

    // Local samples, rebuilt when the fields change.
    mutable bool _localDirty = true;
    mutable bool _warned = false;
    mutable std::vector<glm::vec3> _localPositions;
    mutable std::vector<glm::vec3> _localTangents;
    mutable std::vector<glm::quat> _localRotations;
    // World samples, rebuilt when the local samples or the object's matrix change.
    mutable bool _worldDirty = true;
    mutable glm::mat4 _worldMatrix{1.0f};
    mutable std::vector<glm::vec3> _positions;
    mutable std::vector<glm::quat> _rotations;
    mutable std::vector<float> _distances;       ///< arc length at each sample
    mutable std::vector<float> _inverseLengthSq; ///< per segment between samples (0 when degenerate)
    struct Chunk {
        glm::vec3 center;
        float radius;
    };
    mutable std::vector<Chunk> _chunks;            ///< bounding spheres of runs of sample segments
    mutable std::vector<float> _chunkLowerBoundSq; ///< scratch for closest-point queries
    mutable std::vector<uint32_t> _buckets;        ///< equal stretches of length → first segment in each
    mutable float _bucketScale = 0.0f;             ///< buckets per unit of length
    mutable float _length = 0.0f;
    mutable double _inverseLength = 0.0;
};

} // namespace engine
