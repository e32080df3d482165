/*
 * Creates an image whose width and height each come from their size tag, or else from a model
 * image given under kNewImageLike. It returns null when either size is missing, negative or above
 * INT32_MAX, or when allocation fails.
 */
#include "sdk/Image.h"

#include <new>

namespace {

// A size given under `tag`, else the model image's, else -1.
long long SizeFrom(const TagList& tags, uint32_t tag, const Image* model, int (Image::*modelSize)() const)
{
    if (const Tag* given = tags.Find(tag)) {
        return given->Integer();
    }
    // -1 marks a size that is neither given nor modelled, and IsImageSize rejects it.
    return model ? (model->*modelSize)() : -1;
}

bool IsImageSize(long long size)
{
    return size >= 0 && size <= INT32_MAX;
}

}  // namespace

Image* NewImage(const TagList& tags)
{
    const Tag* like = tags.Find(kNewImageLike);
    const Image* model = like ? static_cast<const Image*>(like->Pointer()) : nullptr;
    const long long width = SizeFrom(tags, kNewImageWidth, model, &Image::Width);
    const long long height = SizeFrom(tags, kNewImageHeight, model, &Image::Height);
    if (!IsImageSize(width) || !IsImageSize(height)) {
        return nullptr;
    }
    try {
        return new Image(static_cast<int>(width), static_cast<int>(height));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
