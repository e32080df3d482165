#include "engine/DofEngine.h"
#include "engine/kernels/KernelFrame.h"
#include "sdk/Image.h"

#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <string>

namespace {

// Finite values whose sum lies beyond the float range: every value is scaled
// by the power of two 2^-k, 2^k > 2 n for n values, so that their sum fits.
// Scaling by a power of two is exact for every value it leaves a normal
// float, and every partial sum then rounds as the unscaled one would without
// the range's limit, so the weights are the quotients of that sum. Values so
// small beside the largest that their weight is below the float range lose
// bits, as their weight would anyway. Returns the sum of the scaled
// magnitudes.
float ScaleIntoFloatRange(std::vector<float>& values)
{
    const int k = std::ilogb(static_cast<double>(values.size())) + 2;
    float sum = 0.0f;
    for (float& value : values) {
        value = std::ldexp(value, -k);
        sum += std::fabs(value);
    }
    return sum;
}

std::string KernelImageName(const Image& image)
{
    return "kernel image of " + std::to_string(image.Width()) + " x " + std::to_string(image.Height()) + " pixels";
}

}  // namespace

void DofEngine::KernelImageToWeights(Image* kernelImage, std::vector<float>* weights)
{
    std::vector<float>().swap(*weights);
    if (kernelImage == nullptr) {
        return;
    }
    const int width = kernelImage->Width();
    const int height = kernelImage->Height();
    weights->reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
    // The sum is kept in float, pixel by pixel in row-major order: the
    // weights' last bits depend on that order.
    float sum = 0.0f;
    PixelRecord record{};
    PixelAccess access;
    for (int y = 0; y < height; ++y) {
        access.SetRow(kernelImage, y);
        for (int x = 0; x < width; ++x) {
            access.GetPixel(record);
            const float red = record[kRed];
            sum += std::fabs(red);
            weights->push_back(red);
        }
    }
    if (!std::isfinite(sum)) {
        EnsureFiniteRed(kernelImage, KernelImageName(*kernelImage));
        sum = ScaleIntoFloatRange(*weights);
    }
    // A kernel of nothing but zeros spreads nothing: no weights rather than
    // a division by zero.
    if (sum == 0.0f) {
        std::vector<float>().swap(*weights);
        return;
    }
    for (float& weight : *weights) {
        weight /= sum;
    }
}

void EnsureFiniteRed(Image* image, const std::string& name)
{
    if (image == nullptr) {
        return;
    }
    PixelRecord record{};
    PixelAccess access;
    for (int y = 0; y < image->Height(); ++y) {
        access.SetRow(image, y);
        for (int x = 0; x < image->Width(); ++x) {
            access.GetPixel(record);
            if (!std::isfinite(record[kRed])) {
                throw std::runtime_error(name + " has a red value that is not a finite number at column " +
                                         std::to_string(x) + ", row " + std::to_string(y));
            }
        }
    }
}
