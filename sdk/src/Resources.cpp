/*
 * Chains resource tables into one process-wide list, so FindResource can look an id up across
 * every attached module. The attached flag makes repeated Attach and Detach calls do nothing. The
 * destructor detaches, so a module leaves the chain when destroyed. One mutex, never freed, guards
 * the chain.
 */
#include "sdk/Resources.h"

#include <mutex>

namespace {

std::mutex& ChainMutex()
{
    static auto* mutex = new std::mutex;
    return *mutex;
}

ResourceModule*& ChainHead()
{
    static ResourceModule* head = nullptr;
    return head;
}

}  // namespace

ResourceModule::ResourceModule(const Resource* resources, size_t count) : resources(resources), count(count) {}

ResourceModule::~ResourceModule()
{
    Detach();
}

void ResourceModule::Attach()
{
    std::lock_guard<std::mutex> lock(ChainMutex());
    // A second link would make the chain loop back on itself.
    if (attached) {
        return;
    }
    next = ChainHead();
    ChainHead() = this;
    attached = true;
}

void ResourceModule::Detach()
{
    std::lock_guard<std::mutex> lock(ChainMutex());
    if (!attached) {
        return;
    }
    for (ResourceModule** link = &ChainHead(); *link; link = &(*link)->next) {
        if (*link == this) {
            *link = next;
            break;
        }
    }
    // Reset so a later Attach starts from a clean link.
    next = nullptr;
    attached = false;
}

const Resource* ResourceModule::Find(int id) const
{
    // Linear scan; within one table the first entry with the id wins.
    for (size_t r = 0; r < count; ++r) {
        if (resources[r].id == id) {
            return &resources[r];
        }
    }
    return nullptr;
}

const Resource* FindResource(int id)
{
    std::lock_guard<std::mutex> lock(ChainMutex());
    // Later-attached modules are searched first, so their ids shadow the same ids in earlier
    // modules.
    for (const ResourceModule* module = ChainHead(); module; module = module->next) {
        if (const Resource* found = module->Find(id)) {
            return found;
        }
    }
    return nullptr;
}
