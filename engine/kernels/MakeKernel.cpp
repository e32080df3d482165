#include "engine/DofEngine.h"
#include "engine/kernels/KernelFrame.h"
#include "engine/kernels/KernelShapes.h"
#include "engine/kernels/KernelTable.h"
#include "sdk/Image.h"

#include <algorithm>
#include <cmath>

namespace {
// The early-out of MakeKernel: nothing can be drawn unless both sizes are
// positive or a minimum side stands in for them, and a size that is not a
// number has no side at all.
bool HasKernelSize(double sizeX, double sizeY, int minSize)
{
    if (std::isnan(sizeX) || std::isnan(sizeY)) {
        return false;
    }
    return (sizeX > 0.0 && sizeY > 0.0) || minSize > 0;
}
}

Image* DofEngine::MakeKernel(double sizeX, double sizeY, Image* customImage, int minSize)
{
    if (!HasKernelSize(sizeX, sizeY, minSize)) {
        return nullptr;
    }
    const double least = minSize;
    if (customImage != nullptr) {
        return ResizeKernelImage(std::max(sizeX, least), std::max(sizeY, least), customImage);
    }
    const double size = std::max(sizeX, sizeY);
    Image* square = nullptr;
    switch (blurStyle) {
    case kDiskStyle: square = MakeDiskKernel(size, minSize); break;
    case kPolygonStyle: square = MakePolygonKernel(size, minSize); break;
    case kGaussianStyle: square = MakeGaussianKernel(size, minSize); break;
    case kAiryDiskStyle: square = MakeAiryDiskKernel(size, minSize); break;
    case kLaplacianStyle: square = MakeLaplacianKernel(size, minSize); break;
    default: return nullptr;
    }
    if (sizeX == sizeY || square == nullptr) {
        return square;
    }
    Image* stretched = ResizeKernelImage(std::max(sizeX, least), std::max(sizeY, least), square);
    square->Recycle();
    return stretched;
}

Image* DofEngine::ResizeKernelImage(double targetWidth, double targetHeight, Image* image)
{
    // No minimum side here: the caller has already raised the sizes.
    const int width = KernelSide(targetWidth, 0);
    const int height = KernelSide(targetHeight, 0);
    if (image == nullptr || width == 0 || height == 0) {
        return nullptr;
    }
    return image->ResizeOfImage(KernelResizeTags(width, height));
}
