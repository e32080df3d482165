#pragma once

#include "sdk/Object.h"

#include <memory>

// The owner of a reference to a host object: it gives the reference back with
// Object::Recycle when the holder goes, so that every path out of a scope
// (success, error, abort) gives it back exactly once. release() hands the
// reference on instead (to Output::Set, say).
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
