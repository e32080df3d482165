#pragma once

#include "sdk/ThreadedOperator.h"

#include <chrono>
#include <functional>
#include <thread>

// A threaded operator whose chunks call back into the test.
class ChunkRecorder : public ThreadedOperator {
public:
    ChunkRecorder() : ThreadedOperator(nullptr, ScriptVal(), TagList()) {}

    std::function<void(long)> onChunk;

    void ProcessChunk(Request* /*request*/, long chunk) override { onChunk(chunk); }
};

// Waits, without a lock, until `condition` holds or patience runs out. The
// patience is long enough never to be reached on a working machine; it only
// keeps a broken build from hanging the suite.
inline bool AwaitUntil(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}
