#include "engine/DofEngine.h"

#include <cmath>

namespace {

// Feet of a normalised map; a distance map multiplies by 12.0 and then by
// kMillimetresPerInch instead, which differs in the last place after
// rounding to float for many depths.
constexpr float kMillimetresPerFoot = 304.8f;
constexpr float kMillimetresPerInch = 25.4f;
constexpr double kInchesPerFoot = 12.0;
constexpr double kMillimetresPerMetre = 1000.0;

}  // namespace

double DofEngine::DepthToMillimetres(float depth) const
{
    if (depthMapType > 0.5f) {
        const double t = invertDepthMap > 0.5f ? std::fabs(1.0 - depth) : double(depth);
        const double span = std::fabs(double(farDistance) - nearDistance);
        const double distance = t * span + nearDistance;
        if (depthMapUnits > 2.5f) {
            return std::fabs(distance * kMillimetresPerFoot);
        }
        if (depthMapUnits > 1.5f) {
            return std::fabs(distance * kMillimetresPerInch);
        }
        if (depthMapUnits > 0.5f) {
            return std::fabs(distance * kMillimetresPerMetre);
        }
        return std::fabs(distance);
    }
    if (depthMapUnits > 2.5f) {
        return std::fabs(depth * kInchesPerFoot * kMillimetresPerInch);
    }
    if (depthMapUnits > 1.5f) {
        return std::fabs(depth * double(kMillimetresPerInch));
    }
    if (depthMapUnits > 0.5f) {
        return std::fabs(depth * kMillimetresPerMetre);
    }
    return std::fabs(double(depth));
}
