/*
 * Ray-traces a fixed scene into a float RGBA image with a Z channel: a chequered ground plane, a
 * backdrop wall 40 m ahead, five patterned spheres at increasing depth, and tiny glowing lamp
 * spheres. Each pixel's colour averages a 3 x 3 grid of sub-pixel rays. Its depth comes from one
 * ray through the pixel centre, projected onto the camera's forward axis. The sun gives diffuse
 * light with hard shadows cast only by the large spheres, plus a constant sky ambient and specular
 * highlights. The wall and the lamps take no lighting. The scene lists are built once per call and
 * passed down read-only.
 */
#include "scene/SampleScene.h"

#include "sdk/Image.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// 3 per side gives 9 colour rays per pixel; with the centre ray traced for depth, that is 10
// traces per pixel.
constexpr int kSamplesPerSide = 3;
// Only the horizontal angle is fixed; the vertical angle follows from the aspect ratio, because
// the focal length is derived from the width.
constexpr double kHorizontalFieldOfView = 50.0 * M_PI / 180.0;
constexpr double kCameraHeight = 1.1;
// A negative pitch tips the view downward toward the ground.
constexpr double kCameraPitch = -7.0 * M_PI / 180.0;
constexpr double kWallDistance = 40.0;
// Infinity as "no hit" lets plain < comparisons pick any real hit over a miss.
constexpr double kNoHit = std::numeric_limits<double>::infinity();

struct Vec3 {
    double x, y, z;
};

Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator*(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
Vec3 operator*(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// The vector must be non-zero; a zero vector would give NaN.
Vec3 Normalized(Vec3 a) { return a * (1.0 / std::sqrt(Dot(a, a))); }

struct Ray {
    Vec3 origin;
    Vec3 direction;
};

enum class Pattern { Plain, Stripes, Checks };

struct Sphere {
    Vec3 centre;
    double radius;
    Vec3 colour;
    Vec3 secondColour;
    Pattern pattern;
    double shininess;  // 0: matte
    Vec3 emission;     // lamps glow on their own
};

struct Light {
    Vec3 position;
    double radius;
    Vec3 emission;
};

const Vec3 kCamera{0.0, kCameraHeight, 0.0};
const Vec3 kSunDirection = Normalized({-0.5, 0.8, -0.35});
const Vec3 kSunColour{1.0, 0.95, 0.85};
const Vec3 kSkyAmbient{0.16, 0.18, 0.24};

// Near, middle (the one to focus on) and far objects.
std::vector<Sphere> Spheres()
{
    return {
        {{-1.0, 0.4, 2.3}, 0.4, {0.75, 0.12, 0.08}, {0.95, 0.85, 0.75}, Pattern::Stripes, 60.0, {0, 0, 0}},
        {{0.05, 0.6, 5.2}, 0.6, {0.9, 0.75, 0.2}, {0.1, 0.1, 0.12}, Pattern::Checks, 80.0, {0, 0, 0}},
        {{1.9, 0.95, 11.5}, 0.95, {0.15, 0.35, 0.8}, {0.85, 0.9, 0.95}, Pattern::Stripes, 40.0, {0, 0, 0}},
        {{-3.2, 1.3, 19.0}, 1.3, {0.2, 0.6, 0.25}, {0.2, 0.6, 0.25}, Pattern::Plain, 0.0, {0, 0, 0}},
        {{4.6, 0.8, 26.0}, 0.8, {0.7, 0.3, 0.7}, {0.7, 0.3, 0.7}, Pattern::Plain, 20.0, {0, 0, 0}},
    };
}

// Small bright lamps: a string close to the camera and a grid on the wall,
// each a point of light that the blur spreads into the kernel's shape.
std::vector<Light> Lights()
{
    std::vector<Light> lights;
    const Vec3 warm{60.0, 42.0, 18.0};
    const Vec3 cold{20.0, 40.0, 60.0};
    for (int i = 0; i < 6; ++i) {
        const double x = 0.48 + 0.1 * i;
        // The lamps rise and fall along the string. i = 0 gives y 0.78, i = 1 gives 0.77, i = 2
        // gives 0.72. x runs from 0.48 to 0.98 in steps of 0.1.
        const double y = 0.78 - 0.03 * i + 0.02 * (i % 2);
        lights.push_back({{x, y, 2.4}, 0.008, i % 2 == 0 ? warm : cold});
    }
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 14; ++column) {
            // Odd rows shift by 1.1, about half the 2.3 spacing, which staggers the grid. Columns
            // span x from -15 to 14.9, or to 16.0 on odd rows.
            const double x = -15.0 + column * 2.3 + (row % 2) * 1.1;
            const double y = 1.8 + row * 1.6;
            const Vec3 colour = (row + column) % 3 == 0 ? cold : warm;
            // With radius 0.09 at z 39.8, each lamp spans z 39.71 to 39.89, entirely in front of
            // the wall at 40.
            lights.push_back({{x, y, kWallDistance - 0.2}, 0.09, colour});
        }
    }
    return lights;
}

// Uses the half-b form of the quadratic, which assumes a unit direction. It returns the nearer
// root; from inside a sphere that root is negative and reported as no hit. The 1e-6 floor rejects
// a hit at the ray's own origin.
double HitSphere(const Ray& ray, Vec3 centre, double radius)
{
    const Vec3 offset = ray.origin - centre;
    const double b = Dot(offset, ray.direction);
    const double c = Dot(offset, offset) - radius * radius;
    const double discriminant = b * b - c;
    if (discriminant < 0.0) {
        return kNoHit;
    }
    const double t = -b - std::sqrt(discriminant);
    return t > 1e-6 ? t : kNoHit;
}

double HitGround(const Ray& ray)
{
    if (ray.direction.y >= 0.0) {
        return kNoHit;
    }
    // The ground is the plane y = 0. For example, from the camera height of 1.1 with direction y =
    // -0.1, the hit lies at t = 11.
    return -ray.origin.y / ray.direction.y;
}

double HitWall(const Ray& ray)
{
    if (ray.direction.z <= 0.0) {
        return kNoHit;
    }
    // The wall is the plane z = 40, reached only by rays moving forward.
    return (kWallDistance - ray.origin.z) / ray.direction.z;
}

bool InShadow(Vec3 point, const std::vector<Sphere>& spheres)
{
    // The sun is treated as infinitely far, so any sphere hit ahead along its direction blocks it.
    // Lamps, ground and wall cast no shadows.
    const Ray toSun{point, kSunDirection};
    return std::any_of(spheres.begin(), spheres.end(),
                       [&](const Sphere& sphere) { return HitSphere(toSun, sphere.centre, sphere.radius) < kNoHit; });
}

Vec3 Lit(Vec3 albedo, Vec3 point, Vec3 normal, const std::vector<Sphere>& spheres)
{
    const double facing = std::max(0.0, Dot(normal, kSunDirection));
    // The point is nudged 1e-4 off the surface so the surface does not shadow itself through
    // rounding.
    const double sun = InShadow(point + normal * 1e-4, spheres) ? 0.0 : facing;
    // Ambient light is added even in shadow, so shaded areas keep some colour.
    return albedo * (kSkyAmbient + kSunColour * sun);
}

Vec3 SphereAlbedo(const Sphere& sphere, Vec3 normal)
{
    const double longitude = std::atan2(normal.x, normal.z);
    const double latitude = std::asin(std::clamp(normal.y, -1.0, 1.0));
    bool second = false;
    if (sphere.pattern == Pattern::Stripes) {
        // Bands are pi/8 of latitude wide, 8 from pole to pole. Below the equator, floor gives
        // negative values whose % 2 is -1, which still counts as the second colour, so the
        // alternation carries on across 0.
        second = static_cast<int>(std::floor(latitude * 8.0 / M_PI)) % 2 != 0;
    } else if (sphere.pattern == Pattern::Checks) {
        // Cells span 30 degrees in both longitude and latitude.
        second = (static_cast<int>(std::floor(longitude * 6.0 / M_PI)) + static_cast<int>(std::floor(latitude * 6.0 / M_PI))) % 2 != 0;
    }
    return second ? sphere.secondColour : sphere.colour;
}

Vec3 ShadeSphere(const Sphere& sphere, const Ray& ray, Vec3 point, const std::vector<Sphere>& spheres)
{
    const Vec3 normal = Normalized(point - sphere.centre);
    Vec3 colour = Lit(SphereAlbedo(sphere, normal), point, normal, spheres);
    if (sphere.shininess > 0.0 && !InShadow(point + normal * 1e-4, spheres)) {
        // Mirrors the view direction about the normal; the highlight is strongest where this
        // reflection points at the sun.
        const Vec3 reflected = ray.direction - normal * (2.0 * Dot(ray.direction, normal));
        const double highlight = std::pow(std::max(0.0, Dot(reflected, kSunDirection)), sphere.shininess);
        // The highlight is scaled far above 1 and never clamped, which the float output keeps.
        colour = colour + kSunColour * (25.0 * highlight);
    }
    return colour;
}

Vec3 ShadeGround(Vec3 point, const std::vector<Sphere>& spheres)
{
    // Doubling the coordinates makes half-metre squares. For example, x 0.3 and z 1.2 give 0 + 2 =
    // 2, an even sum, so the square is light.
    const bool dark = (static_cast<int>(std::floor(point.x * 2.0)) + static_cast<int>(std::floor(point.z * 2.0))) % 2 != 0;
    const Vec3 albedo = dark ? Vec3{0.12, 0.11, 0.1} : Vec3{0.62, 0.6, 0.55};
    return Lit(albedo, point, {0.0, 1.0, 0.0}, spheres);
}

Vec3 ShadeWall(Vec3 point)
{
    // Blends haze at y 0 to dusk at 14 m and above.
    const double height = std::clamp(point.y / 14.0, 0.0, 1.0);
    const Vec3 haze{0.32, 0.3, 0.36};
    const Vec3 dusk{0.05, 0.06, 0.14};
    return haze * (1.0 - height) + dusk * height;
}

struct Sample {
    Vec3 colour;
    double distance;  // along the ray
};

Sample Trace(const Ray& ray, const std::vector<Sphere>& spheres, const std::vector<Light>& lights)
{
    // Ground and wall are taken first; a sphere replaces them only if it is strictly nearer.
    double nearest = std::min(HitGround(ray), HitWall(ray));
    const Sphere* hitSphere = nullptr;
    for (const Sphere& sphere : spheres) {
        const double t = HitSphere(ray, sphere.centre, sphere.radius);
        if (t < nearest) {
            nearest = t;
            hitSphere = &sphere;
        }
    }
    for (const Light& light : lights) {
        // A lamp shows only when it lies in front of the nearest solid hit, so spheres hide lamps
        // behind them.
        if (HitSphere(ray, light.position, light.radius) < nearest) {
            // A lamp's depth is the projection of its centre onto the ray, not the point where its
            // surface is hit.
            return {light.emission, Dot(light.position - ray.origin, ray.direction)};
        }
    }
    const Vec3 point = ray.origin + ray.direction * nearest;
    if (hitSphere != nullptr) {
        return {ShadeSphere(*hitSphere, ray, point, spheres), nearest};
    }
    // The exact comparison holds because HitGround is recomputed from the same inputs and gives
    // the same value.
    if (nearest == HitGround(ray)) {
        return {ShadeGround(point, spheres), nearest};
    }
    return {ShadeWall(point), nearest};
}

// The picture's size in pixels.
struct Frame {
    int width;
    int height;
};

// The camera looks along +z, pitched down a little.
Ray CameraRay(const Frame& frame, double px, double py)
{
    // The focal length is in pixels. A width of 960 gives 480 / tan 25 degrees, about 1029.
    const double focal = (frame.width / 2.0) / std::tan(kHorizontalFieldOfView / 2.0);
    // The sign of y is flipped because pixel rows grow downward while world y points up.
    const Vec3 local = Normalized({(px - frame.width / 2.0) / focal, (frame.height / 2.0 - py) / focal, 1.0});
    const double c = std::cos(kCameraPitch);
    const double s = std::sin(kCameraPitch);
    // Rotates about the x axis by the pitch. The centre direction (0, 0, 1) becomes (0, sin -7
    // degrees, cos -7 degrees), about (0, -0.122, 0.993), which points slightly down.
    return {kCamera, {local.x, local.y * c + local.z * s, -local.y * s + local.z * c}};
}

Vec3 CameraForward(const Frame& frame)
{
    // The centre pixel always maps to the local direction (0, 0, 1), so this axis is the same at
    // any frame size.
    return CameraRay(frame, frame.width / 2.0, frame.height / 2.0).direction;
}

// Colour averaged over a grid of samples in the pixel; depth (distance along
// the view axis, as a camera's depth pass gives it) from the pixel's centre.
void DrawPixel(const Frame& frame, int x, int y, const std::vector<Sphere>& spheres, const std::vector<Light>& lights,
               float* pixel)
{
    Vec3 sum{0.0, 0.0, 0.0};
    for (int sy = 0; sy < kSamplesPerSide; ++sy) {
        for (int sx = 0; sx < kSamplesPerSide; ++sx) {
            // Samples sit at 1/6, 1/2 and 5/6 of the pixel along each axis.
            const Ray ray = CameraRay(frame, x + (sx + 0.5) / kSamplesPerSide, y + (sy + 0.5) / kSamplesPerSide);
            sum = sum + Trace(ray, spheres, lights).colour;
        }
    }
    const Vec3 colour = sum * (1.0 / (kSamplesPerSide * kSamplesPerSide));
    const Ray centre = CameraRay(frame, x + 0.5, y + 0.5);
    const Sample hit = Trace(centre, spheres, lights);
    pixel[kRed] = static_cast<float>(colour.x);
    pixel[kGreen] = static_cast<float>(colour.y);
    pixel[kBlue] = static_cast<float>(colour.z);
    pixel[kAlpha] = 1.0f;
    // Converts distance along the ray into distance along the view axis. A hit at 10 m on a ray 10
    // degrees off the axis stores 10 * cos 10 degrees, about 9.85.
    pixel[kZ] = static_cast<float>(hit.distance * Dot(centre.direction, CameraForward(frame)));
}

}  // namespace

Image* DrawSampleScene(int width, int height)
{
    const std::vector<Sphere> spheres = Spheres();
    const std::vector<Light> lights = Lights();
    Image* image = NewImage(kNewImageWidth, width, kNewImageHeight, height, 0);
    // When NewImage gives no image, the caller gets null and nothing is drawn.
    if (image == nullptr) {
        return nullptr;
    }
    const Frame frame{width, height};
    for (int y = 0; y < frame.height; ++y) {
        float* pixel = image->Row(y);
        // Each pixel occupies Image::kSlots floats in the row, and DrawPixel writes its channels
        // in place.
        for (int x = 0; x < frame.width; ++x, pixel += Image::kSlots) {
            DrawPixel(frame, x, y, spheres, lights, pixel);
        }
    }
    return image;
}
