#include "engine/spline/SplinePath.h"

#include "engine/content/FieldTraits.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fmt/format.h>
#include <limits>

namespace engine {

CLEARWAY_REGISTER(SplinePath);

namespace {

const bool s_endModeNamesRegistered = [] {
    RegisterEnum<PathEndMode>("PathEndMode", {{"Loop", 0}, {"Reverse", 1}, {"Stop", 2}});
    return true;
}();

constexpr int MAX_SAMPLES_PER_SEGMENT = 256;
/// Sample segments per bounding sphere of the closest-point search.
constexpr size_t CHUNK_SEGMENTS = 16;
/// Points closer than this (squared) count as one.
constexpr float COINCIDENT_SQ = 1e-12f;

/// Forward along `direction`, up as close to +Y as it allows (left-handed: right = up × forward).
glm::quat LookRotation(const glm::vec3& direction) {
    glm::vec3 up(0, 1, 0);
    if (std::abs(direction.y) > 0.9999f) {
        up = glm::vec3(0, 0, 1); // straight up or down: any horizontal up will do
    }
    glm::vec3 right = glm::normalize(glm::cross(up, direction));
    glm::vec3 trueUp = glm::cross(direction, right);
    return glm::normalize(glm::quat_cast(glm::mat3(right, trueUp, direction)));
}

/// `value` modulo `period`, in [0, period], given 1 / period. In double precision, which for
/// float inputs is exact up to millions of periods and much quicker than fmod's bit-by-bit reduction.
float Wrap(float value, double period, double inversePeriod) {
    double r = double(value) - std::floor(double(value) * inversePeriod) * period;
    if (r < 0.0) {
        r += period; // the floor of a rounded product can be one off at a boundary
    } else if (r > period) {
        r -= period;
    }
    return std::clamp(static_cast<float>(r), 0.0f, static_cast<float>(period));
}

/// MapDistance with 1 / length supplied (0 when the length is 0).
float Map(float distance, float length, double inverseLength, PathEndMode mode) {
    if (!(length > 0.0f) || !std::isfinite(distance)) {
        // Infinite distances have no place on a loop; Stop can still clamp them.
        if (mode == PathEndMode::Stop && length > 0.0f && std::isinf(distance)) {
            return distance > 0 ? length : 0.0f;
        }
        return 0.0f;
    }
    switch (mode) {
    case PathEndMode::Loop: {
        if (distance >= 0.0f && distance < length) {
            return distance;
        }
        float d = Wrap(distance, length, inverseLength);
        return d >= length ? 0.0f : d;
    }
    case PathEndMode::Reverse: {
        if (distance >= 0.0f && distance <= length) {
            return distance;
        }
        double period = 2.0 * double(length);
        float d = Wrap(distance, period, 0.5 * inverseLength);
        return d > length ? std::max(0.0f, float(period - double(d))) : d;
    }
    case PathEndMode::Stop:
        break;
    }
    return std::clamp(distance, 0.0f, length);
}

/// True when `linear` is a turn about +Y times an even, positive scale; `rotation` gets the turn.
bool IsUprightSimilarity(const glm::mat3& linear, glm::quat& rotation) {
    const float s = glm::length(linear[1]);
    if (!(s > 1e-6f)) {
        return false;
    }
    const float tol = 1e-5f * s;
    if (std::abs(linear[1].x) > tol || std::abs(linear[1].z) > tol || std::abs(linear[0].y) > tol ||
        std::abs(linear[2].y) > tol || std::abs(glm::length(linear[0]) - s) > tol ||
        std::abs(glm::length(linear[2]) - s) > tol || std::abs(glm::dot(linear[0], linear[2])) > tol * s ||
        glm::determinant(linear) <= 0.0f) {
        return false;
    }
    rotation = glm::normalize(glm::quat_cast(linear / s));
    return true;
}

/// Rotations looking along `linear` × each tangent, world up as the hint, neighbours kept on the
/// same side of the double cover so that blending two of them is a short turn.
void BuildRotations(const glm::mat3& linear, const std::vector<glm::vec3>& tangents,
                    std::vector<glm::quat>& out) {
    out.resize(tangents.size());
    if (tangents.size() == 1) {
        out[0] = glm::quat(1, 0, 0, 0);
        return;
    }
    glm::vec3 previousForward(0, 0, 1);
    for (size_t i = 0; i < tangents.size(); ++i) {
        glm::vec3 forward = linear * tangents[i];
        float lenSq = glm::dot(forward, forward);
        // A zero tangent (zero scale): keep the last good direction.
        forward = lenSq > 1e-20f && std::isfinite(lenSq) ? forward / std::sqrt(lenSq) : previousForward;
        previousForward = forward;
        glm::quat q = LookRotation(forward);
        if (i > 0 && glm::dot(q, out[i - 1]) < 0.0f) {
            q = -q;
        }
        out[i] = q;
    }
}

/// Centripetal knot spacing: the square root of the distance, kept off zero.
float KnotInterval(const glm::vec3& a, const glm::vec3& b) {
    return std::max(std::sqrt(std::sqrt(glm::dot(b - a, b - a))), 1e-4f);
}

} // namespace

void SplinePath::Reflect(TypeBuilder<SplinePath>& t) {
    // Bounded like object positions: a point far out of the world is a typo, and the road and
    // path checks sample the length between points.
    t.Field("_points", &SplinePath::_points).Range(-1.0e5, 1.0e5);
    t.Field("_closed", &SplinePath::_closed);
    t.Field("_straight", &SplinePath::_straight);
    t.Field("_samplesPerSegment", &SplinePath::_samplesPerSegment).Range(1, MAX_SAMPLES_PER_SEGMENT);
}

void SplinePath::OnCreate() {
    // Content writes the fields directly before this runs.
    _localDirty = true;
    _warned = false;
}

void SplinePath::MarkChanged() {
    _localDirty = true;
    _warned = false;
    OnPathChanged.Raise(this);
}

void SplinePath::SetPoints(std::vector<glm::vec3> points) {
    _points = std::move(points);
    MarkChanged();
}

void SplinePath::SetClosed(bool closed) {
    _closed = closed;
    MarkChanged();
}

void SplinePath::SetStraight(bool straight) {
    _straight = straight;
    MarkChanged();
}

void SplinePath::SetSamplesPerSegment(int samples) {
    _samplesPerSegment = std::clamp(samples, 1, MAX_SAMPLES_PER_SEGMENT);
    MarkChanged();
}

void SplinePath::RebuildLocal() const {
    _localDirty = false;
    _worldDirty = true;
    _localPositions.clear();
    _localTangents.clear();

    std::vector<glm::vec3> pts;
    pts.reserve(_points.size());
    bool finite = true;
    for (const glm::vec3& p : _points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
            finite = false;
            continue;
        }
        if (pts.empty() || glm::dot(p - pts.back(), p - pts.back()) > COINCIDENT_SQ) {
            pts.push_back(p);
        }
    }
    if (_closed && pts.size() > 2 &&
        glm::dot(pts.front() - pts.back(), pts.front() - pts.back()) <= COINCIDENT_SQ) {
        pts.pop_back();
    }
    const size_t n = pts.size();
    if (n < 2) {
        if (!_warned) {
            Log::Warning(fmt::format("SplinePath '{}': {}{} distinct control point(s); the path is {}",
                                     Name(), finite ? "" : "non-finite points ignored, ", n,
                                     n == 0 ? "the object's position" : "a single point"));
            _warned = true;
        }
        _localPositions.push_back(n == 1 ? pts[0] : glm::vec3(0.0f));
        _localTangents.push_back(glm::vec3(0.0f));
        return;
    }
    if (!finite && !_warned) {
        Log::Warning(fmt::format("SplinePath '{}': non-finite control points are ignored", Name()));
        _warned = true;
    }

    const size_t segments = _closed ? n : n - 1;
    if (_straight) {
        // Each segment's two ends, both facing along it: a corner is a sample pair of no length
        // between two directions, so the rotation is constant along a segment and turns at once.
        _localPositions.reserve(2 * segments);
        _localTangents.reserve(2 * segments);
        for (size_t seg = 0; seg < segments; ++seg) {
            glm::vec3 a = pts[seg];
            glm::vec3 b = pts[(seg + 1) % n];
            _localPositions.push_back(a);
            _localTangents.push_back(b - a);
            _localPositions.push_back(b);
            _localTangents.push_back(b - a);
        }
        return;
    }
    const int s = std::clamp(_samplesPerSegment, 1, MAX_SAMPLES_PER_SEGMENT);
    _localPositions.reserve(segments * s + 1);
    _localTangents.reserve(segments * s + 1);
    auto at = [&](ptrdiff_t i) {
        return pts[static_cast<size_t>((i % ptrdiff_t(n) + ptrdiff_t(n)) % ptrdiff_t(n))];
    };

    for (size_t seg = 0; seg < segments; ++seg) {
        const ptrdiff_t i = static_cast<ptrdiff_t>(seg);
        glm::vec3 p1 = pts[seg];
        glm::vec3 p2 = at(i + 1);
        // Open ends continue straight: mirror the neighbour across the end point.
        glm::vec3 p0 = (_closed || seg > 0) ? at(i - 1) : 2.0f * p1 - p2;
        glm::vec3 p3 = (_closed || seg + 2 < n) ? at(i + 2) : 2.0f * p2 - p1;
        float d0 = KnotInterval(p0, p1), d1 = KnotInterval(p1, p2), d2 = KnotInterval(p2, p3);
        // The centripetal curve as a cubic Hermite segment with non-uniform tangents.
        glm::vec3 m1 = ((p1 - p0) / d0 - (p2 - p0) / (d0 + d1) + (p2 - p1) / d1) * d1;
        glm::vec3 m2 = ((p2 - p1) / d1 - (p3 - p1) / (d1 + d2) + (p3 - p2) / d2) * d1;
        const bool last = seg + 1 == segments;
        for (int k = 0; k <= s; ++k) {
            if (k == s && !last) {
                break; // the next segment's first sample
            }
            float u = float(k) / float(s);
            float u2 = u * u, u3 = u2 * u;
            glm::vec3 p = (2 * u3 - 3 * u2 + 1) * p1 + (u3 - 2 * u2 + u) * m1 + (-2 * u3 + 3 * u2) * p2 +
                          (u3 - u2) * m2;
            glm::vec3 d = (6 * u2 - 6 * u) * p1 + (3 * u2 - 4 * u + 1) * m1 + (-6 * u2 + 6 * u) * p2 +
                          (3 * u2 - 2 * u) * m2;
            if (glm::dot(d, d) < 1e-20f) {
                d = p2 - p1; // a stationary point: the chord still says which way the path runs
            }
            _localPositions.push_back(p);
            _localTangents.push_back(d);
        }
    }
}

void SplinePath::RefreshWorld() const {
    if (_localDirty) {
        RebuildLocal();
        BuildRotations(glm::mat3(1.0f), _localTangents, _localRotations);
    }
    const glm::mat4& m = GetTransform().LocalToWorldMatrix();
    // Bitwise: cheaper than comparing floats, and a NaN matrix does not rebuild on every query.
    if (!_worldDirty && std::memcmp(&m, &_worldMatrix, sizeof(glm::mat4)) == 0) {
        return;
    }
    _worldDirty = false;
    _worldMatrix = m;
    const glm::mat3 linear(m);
    const size_t count = _localPositions.size();
    _positions.resize(count);
    _rotations.resize(count);
    _distances.resize(count);
    _inverseLengthSq.resize(count > 0 ? count - 1 : 0);

    float total = 0.0f;
    for (size_t i = 0; i < count; ++i) {
        _positions[i] = glm::vec3(m * glm::vec4(_localPositions[i], 1.0f));
        if (i > 0) {
            glm::vec3 d = _positions[i] - _positions[i - 1];
            float lenSq = glm::dot(d, d);
            total += std::sqrt(lenSq);
            _inverseLengthSq[i - 1] = lenSq > 1e-20f ? 1.0f / lenSq : 0.0f;
        }
        _distances[i] = total;
    }
    _length = total;

    glm::quat upright;
    if (IsUprightSimilarity(linear, upright)) {
        // Turning about +Y and scaling evenly keeps world up where it was: the local rotations
        // carry over, which is much cheaper than rebuilding each frame for a moving path.
        for (size_t i = 0; i < count; ++i) {
            _rotations[i] = upright * _localRotations[i];
        }
    } else {
        BuildRotations(linear, _localTangents, _rotations);
    }
    _inverseLength = total > 0.0f ? 1.0 / double(total) : 0.0;

    // Buckets of equal length along the path, each naming the segment its start falls in.
    const size_t segmentCount = count > 1 ? count - 1 : 0;
    _buckets.assign(std::max<size_t>(segmentCount, 1), 0);
    _bucketScale = total > 0.0f ? float(_buckets.size()) / total : 0.0f;
    for (size_t b = 0, i = 0; b < _buckets.size() && segmentCount > 0; ++b) {
        float start = float(b) / _bucketScale;
        while (i + 1 < segmentCount && _distances[i + 1] <= start) {
            ++i;
        }
        _buckets[b] = static_cast<uint32_t>(i);
    }

    const size_t segments = count > 0 ? count - 1 : 0;
    _chunks.clear();
    for (size_t first = 0; first < segments; first += CHUNK_SEGMENTS) {
        size_t last = std::min(first + CHUNK_SEGMENTS, segments); // sample indices first..last
        glm::vec3 lo = _positions[first], hi = lo;
        for (size_t i = first + 1; i <= last; ++i) {
            lo = glm::min(lo, _positions[i]);
            hi = glm::max(hi, _positions[i]);
        }
        glm::vec3 center = 0.5f * (lo + hi);
        float radiusSq = 0.0f;
        for (size_t i = first; i <= last; ++i) {
            radiusSq = std::max(radiusSq, glm::dot(_positions[i] - center, _positions[i] - center));
        }
        // Straight pieces between samples stay inside a sphere that holds their end points.
        _chunks.push_back({center, std::sqrt(radiusSq)});
    }
    _chunkLowerBoundSq.resize(_chunks.size());
}

float SplinePath::MapDistance(float distance, float length, PathEndMode mode) {
    return Map(distance, length, length > 0.0f ? 1.0 / double(length) : 0.0, mode);
}

float SplinePath::Length() const {
    RefreshWorld();
    return _length;
}

size_t SplinePath::SegmentAt(float distance) const {
    // The sample segment holding `distance`: the bucket table gives a segment at or just before it,
    // and a short walk forward finds it.
    const size_t lastSegment = _distances.size() - 2;
    float scaled = distance * _bucketScale;
    size_t i = scaled > 0.0f ? _buckets[std::min(size_t(scaled), _buckets.size() - 1)] : 0;
    while (i < lastSegment && _distances[i + 1] <= distance) {
        ++i;
    }
    while (i > 0 && _distances[i] > distance) {
        --i; // a bucket start rounded past a sample boundary
    }
    return i;
}

size_t SplinePath::Locate(float distance, PathEndMode mode, float& fraction) const {
    RefreshWorld();
    if (_positions.size() < 2) {
        fraction = 0.0f;
        return SIZE_MAX;
    }
    float d = Map(distance, _length, _inverseLength, mode);
    size_t i = SegmentAt(d);
    float span = _distances[i + 1] - _distances[i];
    fraction = span > 0.0f ? std::clamp((d - _distances[i]) / span, 0.0f, 1.0f) : 0.0f;
    return i;
}

void SplinePath::GetPoseAtDistance(float distance, PathEndMode mode, glm::vec3& position,
                                   glm::quat& rotation) const {
    float f;
    size_t i = Locate(distance, mode, f);
    if (i == SIZE_MAX) {
        position = _positions[0];
        rotation = _rotations[0];
        return;
    }
    position = _positions[i] + (_positions[i + 1] - _positions[i]) * f;
    rotation = glm::normalize(_rotations[i] * (1.0f - f) + _rotations[i + 1] * f);
}

glm::vec3 SplinePath::GetPointAtDistance(float distance, PathEndMode mode) const {
    float f;
    size_t i = Locate(distance, mode, f);
    return i == SIZE_MAX ? _positions[0] : _positions[i] + (_positions[i + 1] - _positions[i]) * f;
}

glm::quat SplinePath::GetRotationAtDistance(float distance, PathEndMode mode) const {
    float f;
    size_t i = Locate(distance, mode, f);
    // Neighbouring samples share a hemisphere, so the normalised blend is a short, smooth turn.
    return i == SIZE_MAX ? _rotations[0] : glm::normalize(_rotations[i] * (1.0f - f) + _rotations[i + 1] * f);
}

float SplinePath::ClosestOnSegments(const glm::vec3& point, size_t first, size_t last, float& bestSq) const {
    // Returns the distance along the path of the best point found on sample segments first..last-1,
    // or a negative number when none beats bestSq.
    float found = -1.0f;
    for (size_t i = first; i < last; ++i) {
        glm::vec3 a = _positions[i];
        glm::vec3 ab = _positions[i + 1] - a;
        float t = std::clamp(glm::dot(point - a, ab) * _inverseLengthSq[i], 0.0f, 1.0f);
        glm::vec3 offset = a + ab * t - point;
        float dSq = glm::dot(offset, offset);
        if (dSq < bestSq) {
            bestSq = dSq;
            found = _distances[i] + t * (_distances[i + 1] - _distances[i]);
        }
    }
    return found;
}

float SplinePath::GetClosestDistanceAlongPath(const glm::vec3& worldPoint) const {
    RefreshWorld();
    if (_positions.size() < 2 || !std::isfinite(worldPoint.x + worldPoint.y + worldPoint.z)) {
        return 0.0f;
    }
    const size_t segments = _positions.size() - 1;
    // Coarse pass: how near each chunk's bounding sphere comes, and the most promising chunk.
    size_t bestChunk = 0;
    float bestBound = std::numeric_limits<float>::infinity();
    for (size_t c = 0; c < _chunks.size(); ++c) {
        float gap = std::max(0.0f, glm::length(worldPoint - _chunks[c].center) - _chunks[c].radius);
        _chunkLowerBoundSq[c] = gap * gap;
        if (gap < bestBound) {
            bestBound = gap;
            bestChunk = c;
        }
    }
    // Fine pass: the promising chunk first, then only chunks that could still hold a nearer point.
    float bestSq = std::numeric_limits<float>::infinity();
    float best = 0.0f;
    auto refine = [&](size_t c) {
        size_t first = c * CHUNK_SEGMENTS;
        float d = ClosestOnSegments(worldPoint, first, std::min(first + CHUNK_SEGMENTS, segments), bestSq);
        if (d >= 0.0f) {
            best = d;
        }
    };
    refine(bestChunk);
    for (size_t c = 0; c < _chunks.size(); ++c) {
        if (c != bestChunk && _chunkLowerBoundSq[c] < bestSq) {
            refine(c);
        }
    }
    return best;
}

glm::vec3 SplinePath::GetClosestPointOnPath(const glm::vec3& worldPoint) const {
    return GetPointAtDistance(GetClosestDistanceAlongPath(worldPoint), PathEndMode::Stop);
}

} // namespace engine
