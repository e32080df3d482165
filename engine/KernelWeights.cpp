#include "engine/DofEngine.h"
#include "sdk/Image.h"

#include <cmath>
#include <cstddef>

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
