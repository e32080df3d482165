#include "resources/Picture.h"
#include "sdk/Resources.h"

namespace {

const Resource kModuleResources[] = {
    {kToolPictureId, kToolPicture, kToolPictureSize},
};

ResourceModule moduleResources(kModuleResources, sizeof(kModuleResources) / sizeof(kModuleResources[0]));

// The module's start-up and end: its resources are on the host's chain for
// exactly as long as the module is loaded.
class ResourceStartUp {
public:
    ResourceStartUp() { moduleResources.Attach(); }
    ~ResourceStartUp() { moduleResources.Detach(); }

    ResourceStartUp(const ResourceStartUp&) = delete;
    ResourceStartUp& operator=(const ResourceStartUp&) = delete;
};

ResourceStartUp resourceStartUp;

}  // namespace
