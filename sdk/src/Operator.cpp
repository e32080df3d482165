/*
 * Base operator that keeps control page names and owns its inputs and outputs, each input being
 * filed under the page added most recently. FindInput and FindOutput search by id in the order the
 * items were added and return the first match. Process and the registration hooks do nothing, and
 * NotifyChanged only counts its calls.
 */
#include "sdk/Operator.h"

#include "sdk/Request.h"

#include <stdexcept>

Operator::Operator(const Registry* registry, const ScriptVal& /*script*/, const TagList& /*tags*/)
    : registry(registry)
{
}

Operator::~Operator() = default;

bool Operator::AddControlPage(const char* name, const TagList& /*tags*/)
{
    // A null name gives an empty page name, not an error.
    pages.emplace_back(name ? name : "");
    return true;
}

Input* Operator::AddInput(const HostID& name, const HostID& id, const TagList& tags)
{
    // Inputs added before any page get an empty page name.
    const std::string page = pages.empty() ? std::string() : pages.back();
    // Each Input sits behind a unique_ptr, so the pointer returned stays valid as more inputs are
    // added, until the operator is destroyed.
    inputs.push_back(std::make_unique<Input>(name, id, page, tags));
    return inputs.back().get();
}

Output* Operator::AddOutput(const HostID& name, const HostID& id, const TagList& tags)
{
    outputs.push_back(std::make_unique<Output>(name, id, tags));
    return outputs.back().get();
}

void Operator::Process(Request* /*request*/) {}

void Operator::NotifyChanged(Input* /*input*/, Parameter* /*value*/, double /*time*/, const TagList* /*tags*/)
{
    ++baseNotifications;
}

Input* Operator::FindInput(const HostID& id) const
{
    for (const auto& input : inputs) {
        if (input->Id() == id) {
            return input.get();
        }
    }
    return nullptr;
}

Output* Operator::FindOutput(const HostID& id) const
{
    for (const auto& output : outputs) {
        if (output->Id() == id) {
            return output.get();
        }
    }
    return nullptr;
}

bool Operator::RegInit(Registry* /*registry*/)
{
    return true;
}

void Operator::RegCleanup(Registry* /*registry*/) {}

Output::Output(const HostID& name, const HostID& id, const TagList& tags) : name(name), id(id), tags(tags) {}

void Output::Set(Request* request, Image* image, const TagList* /*tags*/)
{
    if (!request) {
        throw std::invalid_argument("Output::Set needs a request");
    }
    request->SetOutput(this, image);
}
