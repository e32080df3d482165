#include "BenchScene.h"

#include "scene/SampleScene.h"

#include "sdk/Image.h"

#include <map>
#include <stdexcept>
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

}  // namespace

Image* BenchScene()
{
    static Image* const scene = DrawBenchScene();
    return scene;
}

ScatterSet& ScatterSetFor(const BenchSettings& settings)
{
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
