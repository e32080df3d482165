#include "BenchScene.h"

#include "StreetScene.h"

#include "sdk/Image.h"

#include <map>
#include <utility>

Image* BenchScene()
{
    static Image* const scene = MakeStreetScene(kBenchWidth, kBenchHeight);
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
