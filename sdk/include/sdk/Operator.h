#pragma once

#include "sdk/HostDoc.h"
#include "sdk/Input.h"
#include "sdk/Object.h"
#include "sdk/Output.h"
#include "sdk/Registry.h"

#include <memory>
#include <string>
#include <vector>

class Request;

// A tool object: one per node of a composition. It declares its pages,
// inputs and outputs while it is built; the host owns them and lists them.
class Operator : public Object {
public:
    Operator(const Registry* registry, const ScriptVal& script, const TagList& tags);
    ~Operator() override;

    // The inputs added after this call go on this page. Always true.
    bool AddControlPage(const char* name, const TagList& tags);
    Input* AddInput(const HostID& name, const HostID& id, const TagList& tags);
    Output* AddOutput(const HostID& name, const HostID& id, const TagList& tags);

    template <class... Rest>
    bool AddControlPage(const char* name, uint32_t first, Rest&&... rest)
    {
        return AddControlPage(name, TagList(first, std::forward<Rest>(rest)...));
    }
    template <class... Rest>
    Input* AddInput(const HostID& name, const HostID& id, uint32_t first, Rest&&... rest)
    {
        return AddInput(name, id, TagList(first, std::forward<Rest>(rest)...));
    }
    template <class... Rest>
    Output* AddOutput(const HostID& name, const HostID& id, uint32_t first, Rest&&... rest)
    {
        return AddOutput(name, id, TagList(first, std::forward<Rest>(rest)...));
    }

    // The render call: one request. The base sets no output.
    virtual void Process(Request* request);

    // A change of an input. The base counts the call and does nothing else.
    virtual void NotifyChanged(Input* input, Parameter* value, double time, const TagList* tags);

    HostDoc* Document() { return &document; }
    const Registry* GetRegistry() const { return registry; }

    const std::vector<std::string>& Pages() const { return pages; }
    const std::vector<std::unique_ptr<Input>>& Inputs() const { return inputs; }
    const std::vector<std::unique_ptr<Output>>& Outputs() const { return outputs; }
    Input* FindInput(const HostID& id) const;
    Output* FindOutput(const HostID& id) const;

    // How often the base NotifyChanged ran on this operator.
    long BaseNotifications() const { return baseNotifications; }

    // Handed to the host in a registration record; called once after a
    // module's record is found and once before the module goes.
    static bool RegInit(Registry* registry);
    static void RegCleanup(Registry* registry);

private:
    const Registry* registry;
    HostDoc document;
    std::vector<std::string> pages;
    std::vector<std::unique_ptr<Input>> inputs;
    std::vector<std::unique_ptr<Output>> outputs;
    long baseNotifications = 0;
};
