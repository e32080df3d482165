#pragma once

#include <cstddef>

// A module's resources (its pictures), put on the host's resource chain while
// the module is loaded, so that the host finds a picture by the ID a
// registration record names.
struct Resource {
    int id;
    const unsigned char* data;
    size_t size;
};

class ResourceModule {
public:
    ResourceModule(const Resource* resources, size_t count);
    // A module destroyed while attached leaves the chain first.
    ~ResourceModule();

    ResourceModule(const ResourceModule&) = delete;
    ResourceModule& operator=(const ResourceModule&) = delete;

    // Puts the module's resources on the chain, or takes them off.
    void Attach();
    void Detach();

    const Resource* Find(int id) const;

private:
    friend const Resource* FindResource(int id);
    const Resource* resources;
    size_t count;
    ResourceModule* next = nullptr;
    bool attached = false;
};

// The resource with this ID on the chain, the latest attached module first;
// null when there is none.
const Resource* FindResource(int id);
