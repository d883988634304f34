#include "engine/spline/SplineSampler.h"

#include "engine/spline/SplinePath.h"

namespace engine {

void SampleSplineEvenly(const SplinePath& path, int count, std::vector<SplineSample>& out) {
    out.clear();
    if (count < 1) {
        return;
    }
    out.resize(static_cast<size_t>(count));
    const float length = path.Length();
    for (int i = 0; i < count; ++i) {
        SplineSample& s = out[static_cast<size_t>(i)];
        // The last one is placed exactly at the end rather than where rounding would leave it.
        s.distance = count == 1 ? 0.0f : (i + 1 == count ? length : length * float(i) / float(count - 1));
        path.GetPoseAtDistance(s.distance, PathEndMode::Stop, s.position, s.rotation);
    }
}

std::vector<SplineSample> SampleSplineEvenly(const SplinePath& path, int count) {
    std::vector<SplineSample> out;
    SampleSplineEvenly(path, count, out);
    return out;
}

} // namespace engine
