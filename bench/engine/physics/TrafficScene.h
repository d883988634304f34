#pragma once

// The traffic scene: kinematic cars in two lanes that look ahead with a ray before each move, a
// player on a straight-segment path that looks down at the road, and trigger boxes along the road
// that count every enter and exit. Built twice, on the engine as a game builds it and directly on
// Bullet, to measure what the engine costs on top of the physics library.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/glm.hpp>
#include <numbers>
#include <vector>

namespace traffic {

constexpr int FRAMES = 1200;
constexpr double DT = 1.0 / 60.0;
constexpr float SPEED = 5.0f;
constexpr float RAY_LENGTH = 2.0f;
constexpr float PLAYER_RAY = 5.0f;
constexpr float PLAYER_LOOK_AHEAD = 2.0f;
constexpr int PATH_POINTS = 20;

// Layers of the scene (the engine's project layers start at 6).
constexpr int ROAD = 6;
constexpr int CARS = 7;
constexpr int PLAYER = 8;
constexpr int TRIGGERS = 9;

struct Size {
    int cars;
    int triggers;
    uint64_t expectedEvents;
};

inline glm::vec3 CarStart(int i) {
    return {i % 2 == 0 ? -2.5f : 2.5f, 0.5f, 5.37f + 6.0f * float(i / 2)};
}

inline glm::vec3 TriggerCentre(int k, int triggers) {
    return {k % 2 == 0 ? -2.5f : 2.5f, 1.0f, (float(k) + 0.5f) * 1000.0f / float(triggers)};
}

inline std::vector<glm::vec3> PathPoints() {
    std::vector<glm::vec3> points;
    for (int i = 0; i < PATH_POINTS; ++i) {
        float u = float(i) / float(PATH_POINTS - 1);
        points.push_back({3.0f * std::sin(2.0f * std::numbers::pi_v<float> * u), 0.5f, 1000.0f * u});
    }
    return points;
}

/// A turn about +Y that faces from `from` towards `to` (no roll or pitch).
inline float YawTowards(const glm::vec3& from, const glm::vec3& to) {
    glm::vec3 d = to - from;
    return std::atan2(d.x, d.z);
}

/// The straight-segment path by hand (the bare version has no path component).
struct StraightPath {
    std::vector<glm::vec3> points;
    std::vector<float> distances;

    StraightPath() : points(PathPoints()) {
        float total = 0.0f;
        distances.push_back(0.0f);
        for (size_t i = 1; i < points.size(); ++i) {
            total += glm::length(points[i] - points[i - 1]);
            distances.push_back(total);
        }
    }
    glm::vec3 At(float d) const {
        d = std::clamp(d, 0.0f, distances.back());
        size_t i = 0;
        while (i + 2 < distances.size() && distances[i + 1] <= d) {
            ++i;
        }
        float span = distances[i + 1] - distances[i];
        float f = span > 0.0f ? (d - distances[i]) / span : 0.0f;
        return points[i] + (points[i + 1] - points[i]) * f;
    }
};

/// What a run measured and the checks it passed.
struct Result {
    double msPerFrame = 0.0;
    double setupMs = 0.0;
    uint64_t triggerEvents = 0;
    uint64_t carRayHits = 0;
    uint64_t playerRayHits = 0;
    double finalZSum = 0.0;
    double startZSum = 0.0;
    double allocationsPerFrame = 0.0;
};

} // namespace traffic
