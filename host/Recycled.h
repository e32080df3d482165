#pragma once

#include "sdk/Object.h"

#include <memory>

// Gives a host object's reference back when the holder goes, so that every
// path out of a scope (success, error, abort) gives it back exactly once.
struct Recycler {
    void operator()(Object* object) const
    {
        if (object != nullptr) {
            object->Recycle();
        }
    }
};

template <class T>
using Recycled = std::unique_ptr<T, Recycler>;
