#include "BenchScene.h"

#include "scene/SampleScene.h"

#include "sdk/Image.h"

#include <map>
#include <stdexcept>
#include <thread>
#include <utility>

namespace {

Image* DrawBenchScene()
{
    Image* scene = DrawSampleScene(kBenchWidth, kBenchHeight);
    if (scene == nullptr) {
        throw std::runtime_error("no memory for the bench scene");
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

ScatterSet& ScatterSetFor(const BenchSettings& settings)
{
    BecomeAThreadedProcess();
    static std::map<std::pair<double, int>, ScatterSet> sets;
    ScatterSet& set = sets[{settings.maxBlurSize, settings.blurStyle}];
    if (!set.request) {
        set.request = std::make_unique<PreparedRequest>(BenchScene(), settings);
        set.request->CollectSplats();
        set.request->BuildKernels();
        set.applications = set.request->CountKernelApplications();
    }
    return set;
}
