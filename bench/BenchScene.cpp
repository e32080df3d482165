#include "BenchScene.h"

#include "scene/SampleScene.h"

#include "sdk/Image.h"

#include <cstdint>
#include <map>
#include <random>
#include <stdexcept>
#include <thread>
#include <tuple>

namespace {

Image* DrawBenchScene()
{
    Image* scene = DrawSampleScene(kBenchWidth, kBenchHeight);
    if (scene == nullptr) {
        throw std::runtime_error("no memory for the bench scene");
    }
    return scene;
}

constexpr double kNearestDepth = 3.0;
constexpr double kFarthestDepth = 12.0;
constexpr std::uint32_t kDepthSeed = 20261214;

Image* DrawNoisyDepthScene()
{
    Image* scene = DrawBenchScene();
    std::mt19937 random(kDepthSeed);
    const double scale = (kFarthestDepth - kNearestDepth) / 4294967296.0;
    for (int y = 0; y < scene->Height(); ++y) {
        float* pixel = scene->Row(y);
        for (int x = 0; x < scene->Width(); ++x, pixel += Image::kSlots) {
            pixel[kZ] = static_cast<float>(kNearestDepth + scale * static_cast<double>(random()));
        }
    }
    return scene;
}

// The C library's mutexes skip their atomic instructions in a process that
// has never started a second thread. A host always has several, so a
// benchmark that ran in such a process would time the row locks as cheaper
// than any render meets them (about a sixth of the one-worker scatter).
void BecomeAThreadedProcess()
{
    static const bool started = [] {
        std::thread([] {}).join();
        return true;
    }();
    static_cast<void>(started);
}

}  // namespace

Image* BenchScene()
{
    static Image* const scene = DrawBenchScene();
    return scene;
}

Image* NoisyDepthBenchScene()
{
    static Image* const scene = DrawNoisyDepthScene();
    return scene;
}

ScatterSet& ScatterSetFor(const BenchSettings& settings, BenchDepth depth)
{
    BecomeAThreadedProcess();
    static std::map<std::tuple<double, int, BenchDepth>, ScatterSet> sets;
    ScatterSet& set = sets[{settings.maxBlurSize, settings.blurStyle, depth}];
    if (!set.request) {
        Image* const scene = depth == BenchDepth::Noisy ? NoisyDepthBenchScene() : BenchScene();
        set.request = std::make_unique<PreparedRequest>(scene, settings);
        set.request->CollectSplats();
        set.request->BuildKernels();
        set.applications = set.request->CountKernelApplications(PreparedRequest::KernelCount::WholeSquares);
        set.added = set.request->CountKernelApplications(PreparedRequest::KernelCount::WithinSpans);
    }
    return set;
}
