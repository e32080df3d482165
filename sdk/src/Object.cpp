#include "sdk/Object.h"

namespace {

std::atomic<long> liveObjects{0};

}  // namespace

Object::Object() : references(1)
{
    liveObjects.fetch_add(1, std::memory_order_relaxed);
}

Object::~Object()
{
    liveObjects.fetch_sub(1, std::memory_order_relaxed);
}

void Object::Use()
{
    references.fetch_add(1, std::memory_order_relaxed);
}

void Object::Recycle()
{
    // acq_rel: every use of the object by other holders happens before the
    // delete made by whoever gives the last reference back.
    if (references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        delete this;
    }
}

bool Object::SetAttrs(const TagList& /*attributes*/)
{
    return false;
}

long Object::LiveCount()
{
    return liveObjects.load(std::memory_order_relaxed);
}

AutoNumber::AutoNumber(double value) : number(new Number(value)) {}

AutoNumber::~AutoNumber()
{
    number->Recycle();
}
