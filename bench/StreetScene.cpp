/*
 * Ray-casts a fixed street picture into a new host image, one ray per pixel centre. ViewRay turns
 * a pixel into a unit direction from a camera 1.1 m up, pitched down; DrawPixel keeps the nearest
 * of the far wall, the ground plane and three spheres, writing its colour, alpha 1 and its depth
 * along the centre view ray.
 */
#include "StreetScene.h"

#include "sdk/Image.h"

#include <cmath>
#include <limits>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kHorizontalFieldOfView = 50.0 * kPi / 180.0;
constexpr double kCameraHeight = 1.1;
constexpr double kCameraPitch = -7.0 * kPi / 180.0;
constexpr double kWallDistance = 40.0;
constexpr double kNoHit = std::numeric_limits<double>::infinity();

struct Vec3 {
    double x, y, z;
};

double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Minus(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

struct Sphere {
    Vec3 centre;
    double radius;
    float red, green, blue;
};

const Sphere kSpheres[] = {
    {{-1.0, 0.4, 2.3}, 0.4, 0.75f, 0.12f, 0.08f},
    {{0.05, 0.6, 5.2}, 0.6, 0.9f, 0.75f, 0.2f},
    {{1.9, 0.95, 11.5}, 0.95, 0.15f, 0.35f, 0.8f},
};

// The ray starts at the camera and has unit length, so the quadratic's leading term is 1 and b is
// half its middle term; the nearer root is returned.
double HitSphere(Vec3 direction, const Sphere& sphere)
{
    const Vec3 offset = Minus({0.0, kCameraHeight, 0.0}, sphere.centre);
    const double b = Dot(offset, direction);
    const double c = Dot(offset, offset) - sphere.radius * sphere.radius;
    const double discriminant = b * b - c;
    return discriminant < 0.0 ? kNoHit : -b - std::sqrt(discriminant);
}

// The view ray through a pixel centre, of unit length.
Vec3 ViewRay(double x, double y, int width, int height)
{
    // The focal length in pixels: 960 / tan(25°) ≈ 2059 for a width of 1920.
    const double focal = (width / 2.0) / std::tan(kHorizontalFieldOfView / 2.0);
    Vec3 local{(x - width / 2.0) / focal, (height / 2.0 - y) / focal, 1.0};
    const double length = std::sqrt(Dot(local, local));
    local = {local.x / length, local.y / length, local.z / length};
    const double c = std::cos(kCameraPitch);
    const double s = std::sin(kCameraPitch);
    // Rotation about x by the pitch: the centre ray (0, 0, 1) becomes about (0, -0.122, 0.993),
    // looking down.
    return {local.x, local.y * c + local.z * s, -local.y * s + local.z * c};
}

void DrawPixel(float* pixel, Vec3 ray, Vec3 forward)
{
    // The wall is the plane z = 40, reached only by rays going forward.
    double nearest = ray.z > 0.0 ? kWallDistance / ray.z : kNoHit;
    float red = 0.3f;
    float green = 0.3f;
    float blue = 0.36f;
    // The ground is y = 0, reached only by rays going down, at t = 1.1 / -ray.y.
    if (ray.y < 0.0 && -kCameraHeight / ray.y < nearest) {
        nearest = -kCameraHeight / ray.y;
        red = green = blue = 0.6f;
    }
    for (const Sphere& sphere : kSpheres) {
        const double t = HitSphere(ray, sphere);
        if (t < nearest) {
            nearest = t;
            red = sphere.red;
            green = sphere.green;
            blue = sphere.blue;
        }
    }
    pixel[kRed] = red;
    pixel[kGreen] = green;
    pixel[kBlue] = blue;
    pixel[kAlpha] = 1.0f;
    // t times the cosine to the centre ray gives depth along the view.
    pixel[kZ] = static_cast<float>(nearest * Dot(ray, forward));
}

}  // namespace

Image* MakeStreetScene(int width, int height)
{
    Image* image = NewImage(kNewImageWidth, width, kNewImageHeight, height, 0);
    const Vec3 forward = ViewRay(width / 2.0, height / 2.0, width, height);
    for (int y = 0; y < image->Height(); ++y) {
        float* pixel = image->Row(y);
        for (int x = 0; x < image->Width(); ++x, pixel += Image::kSlots) {
            DrawPixel(pixel, ViewRay(x + 0.5, y + 0.5, width, height), forward);
        }
    }
    return image;
}
