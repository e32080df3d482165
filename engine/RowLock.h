#pragma once

#include <boost/shared_ptr.hpp>
#include <boost/thread/mutex.hpp>

// The lock of one accumulator row. Default and copy construction both make a
// mutex of their own, so a vector of row locks that grows by copying a fill
// value, or moves to larger storage, never has two rows share one mutex.
// Assignment shares the source's mutex.
struct RowLock {
    boost::shared_ptr<boost::mutex> mutex;

    RowLock() : mutex(new boost::mutex) {}
    RowLock(const RowLock&) : mutex(new boost::mutex) {}
    RowLock& operator=(const RowLock&) = default;
};
