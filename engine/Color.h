#pragma once

// The colour part of a pixel; products are float products.
struct ColorRGB {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;

    ColorRGB() = default;
    ColorRGB(float r, float g, float b) : r(r), g(g), b(b) {}

    ColorRGB operator*(float s) const { return ColorRGB(r * s, g * s, b * s); }
    ColorRGB& operator+=(const ColorRGB& other)
    {
        r += other.r;
        g += other.g;
        b += other.b;
        return *this;
    }
};

// The alpha part of a pixel.
struct ColorAlpha {
    float a = 0.0f;

    ColorAlpha() = default;
    explicit ColorAlpha(float a) : a(a) {}

    ColorAlpha operator*(float s) const { return ColorAlpha(a * s); }
    ColorAlpha& operator+=(const ColorAlpha& other)
    {
        a += other.a;
        return *this;
    }
};

// Four floats in the order r, g, b, a, 16-byte aligned so that a row of them
// can be summed four lanes at a time. Scaling scales alpha too.
struct alignas(16) Color : ColorRGB, ColorAlpha {
    Color() = default;
    Color(float value, float alpha) : ColorRGB(value, value, value), ColorAlpha(alpha) {}
    Color(const ColorRGB& rgb, const ColorAlpha& alpha) : ColorRGB(rgb), ColorAlpha(alpha) {}

    ColorRGB RGB() const { return *this; }
    ColorAlpha Alpha() const { return *this; }

    Color operator*(float s) const { return Color(RGB() * s, Alpha() * s); }

    // A division by n, not a multiplication by 1 / n: the results differ in
    // the last bit for many n.
    Color& operator/=(float n)
    {
        r /= n;
        g /= n;
        b /= n;
        a /= n;
        return *this;
    }
};

static_assert(sizeof(Color) == 16, "a Color is four packed floats");
