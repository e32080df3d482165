/*
 * Keeps registration records in intrusive singly linked lists. Each Registry pushes itself onto
 * the head of the list its constructor is given and unlinks itself when destroyed. Find walks a
 * list for a matching HostID. One mutex guards every list.
 */
#include "sdk/Registry.h"

#include <mutex>

RegistryList* ClassRegistry = nullptr;

namespace {

// Modules enter and leave the lists while other threads may be reading them.
std::mutex& ListMutex()
{
    // Allocated and never freed, so it outlives static destructors and records destroyed at exit
    // can still lock it.
    static auto* mutex = new std::mutex;
    return *mutex;
}

}  // namespace

Registry::Registry(RegistryList** list, const HostID& id, const TagList& tags) : list(list), id(id), tags(tags)
{
    // With a null list the record is never linked, and the destructor skips the unlink too.
    if (!list) {
        return;
    }
    std::lock_guard<std::mutex> lock(ListMutex());
    // Head insertion: Find meets the newest record first.
    next = *list;
    *list = this;
}

Registry::~Registry()
{
    if (!list) {
        return;
    }
    std::lock_guard<std::mutex> lock(ListMutex());
    // Walking by link address makes removing the head and removing a middle record the same
    // assignment.
    for (RegistryList** link = list; *link; link = &(*link)->next) {
        if (*link == this) {
            *link = next;
            return;
        }
    }
}

CreateFunction Registry::Creator() const
{
    // Null when the tags carry no kRegCreate pair.
    const Tag* create = tags.Find(kRegCreate);
    return create ? reinterpret_cast<CreateFunction>(const_cast<void*>(create->Pointer())) : nullptr;
}

const Registry* Registry::Find(RegistryList* const* list, const HostID& id)
{
    if (!list) {
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(ListMutex());
    for (const RegistryList* link = *list; link; link = link->next) {
        const Registry* record = static_cast<const Registry*>(link);
        if (record->Id() == id) {
            return record;
        }
    }
    return nullptr;
}

ScriptInfo::ScriptInfo(unsigned long number, const char* name, const char* help, const char* usage)
    : number(number), name(name ? name : ""), help(help ? help : ""), usage(usage ? usage : "")
{
}

ScriptInfo::~ScriptInfo() = default;

void* ScriptInfo::ToScript(void* object)
{
    return object;
}

void* ScriptInfo::FromScript(void* object)
{
    return object;
}
