#pragma once

#include "sdk/HostID.h"
#include "sdk/TagList.h"

class Operator;
class Registry;

// What a script passes when it creates a tool; the command-line host passes
// none.
struct ScriptVal {};

// Tags of a registration record.
constexpr uint32_t kRegCreate = 0x60000000;
constexpr uint32_t kRegInit = 0x60000001;
constexpr uint32_t kRegCleanup = 0x60000002;
constexpr uint32_t kRegScriptInfo = 0x60000005;
constexpr uint32_t kRegBaseClass = 0x60000011;
constexpr uint32_t kRegVersion = 0x10000000;
constexpr uint32_t kRegPicture = 0x10000004;
constexpr uint32_t kRegPictureLarge = 0x10000017;
constexpr uint32_t kRegName = 0x30000002;
constexpr uint32_t kRegPackage = 0x30000003;
constexpr uint32_t kRegShortName = 0x30000004;
constexpr uint32_t kRegDescription = 0x30000005;
constexpr uint32_t kRegAbout = 0x30000007;
constexpr uint32_t kRegBuild = 0x30000008;
constexpr uint32_t kRegCompany = 0x30000009;
constexpr uint32_t kRegDocUrl = 0x3000000a;

using CreateFunction = Operator* (*)(const Registry*, const ScriptVal&, const TagList&);

// A link of a singly linked list of records; ClassRegistry is its head.
struct RegistryList {
    RegistryList* next = nullptr;
};

// The host's list of every registered tool class.
extern RegistryList* ClassRegistry;

// A registration record. It enters the list given to it when it is built and
// leaves it when it is destroyed, so a module's static record is listed
// exactly while the module is loaded. A null list leaves the record unlisted.
class Registry : public RegistryList {
public:
    Registry(RegistryList** list, const HostID& id, const TagList& tags);

    template <class... Rest>
    Registry(RegistryList** list, const HostID& id, uint32_t first, Rest&&... rest)
        : Registry(list, id, TagList(first, std::forward<Rest>(rest)...))
    {
    }

    ~Registry();

    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    const HostID& Id() const { return id; }
    const TagList& Tags() const { return tags; }

    // The record's create function (tag 0x60000000), or null.
    CreateFunction Creator() const;

    // The record with this ID on the list, or null.
    static const Registry* Find(RegistryList* const* list, const HostID& id);

private:
    RegistryList** list;
    HostID id;
    TagList tags;
};

// A tool's script description. The two virtuals convert a pointer between
// the tool's and the script's view of an object.
class ScriptInfo {
public:
    ScriptInfo(unsigned long number, const char* name, const char* help, const char* usage);
    ~ScriptInfo();

    ScriptInfo(const ScriptInfo&) = delete;
    ScriptInfo& operator=(const ScriptInfo&) = delete;

    virtual void* ToScript(void* object);
    virtual void* FromScript(void* object);

    unsigned long Number() const { return number; }
    const std::string& Name() const { return name; }
    const std::string& Help() const { return help; }
    const std::string& Usage() const { return usage; }

private:
    unsigned long number;
    std::string name;
    std::string help;
    std::string usage;
};
