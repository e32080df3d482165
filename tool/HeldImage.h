#pragma once

#include "sdk/Image.h"

// One reference to a host image, given back with Object::Recycle when the
// holder leaves its scope unless it was handed on first. Every way out of the
// scope (return, abort, exception) thus gives the image back exactly once.
class HeldImage {
public:
    explicit HeldImage(Image* image) : image(image) {}
    ~HeldImage() { GiveBack(); }

    HeldImage(const HeldImage&) = delete;
    HeldImage& operator=(const HeldImage&) = delete;

    Image* Get() const { return image; }

    // Forgets the image: its reference now belongs to whoever took it.
    Image* Release()
    {
        Image* taken = image;
        image = nullptr;
        return taken;
    }

    // Gives the image back now; later calls and the destructor do nothing.
    void GiveBack()
    {
        if (image != nullptr) {
            image->Recycle();
            image = nullptr;
        }
    }

private:
    Image* image;
};
