/*
 * Loads the shared-object modules of one folder and treats the registration records that each load
 * links onto ClassRegistry as that module's tools. Before each dlopen the loader snapshots the
 * list's node addresses, then takes the nodes that appear after it as new. A record is kept only
 * if it has a create function and its init function succeeds. Kept records go both into the
 * module's own list, which drives cleanup, and into the tools list, which drives lookup. A module
 * with nothing kept is closed at once. Teardown walks modules and records in reverse, running each
 * cleanup before the module's dlclose.
 */
#include "host/plugins/PluginFolder.h"

#include "host/HostErrors.h"
#include "host/Wording.h"
#include "sdk/Registry.h"

#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <ostream>
#include <set>

namespace {

using InitFunction = bool (*)(Registry*);
using CleanupFunction = void (*)(Registry*);

bool EndsWith(const std::string& text, const std::string& end)
{
    // The text must be strictly longer than the ending, so a file named only ".so" is not taken
    // while "a.so" is.
    return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool IsRegularFile(const std::string& path)
{
    struct stat status;
    // stat follows symbolic links, so a link to a regular file counts, while directories and
    // dangling links do not.
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

std::vector<std::string> ModuleFiles(const std::string& folder)
{
    DIR* directory = opendir(folder.c_str());
    if (directory == nullptr) {
        throw UsageError("cannot read the plug-in folder " + folder + ": " + std::strerror(errno));
    }
    std::vector<std::string> paths;
    // The entries "." and ".." never end in ".so", so they fall out here; readdir gives no defined
    // order, hence the sort below.
    while (const dirent* entry = readdir(directory)) {
        const std::string path = folder + "/" + entry->d_name;
        if (EndsWith(entry->d_name, ".so") && IsRegularFile(path)) {
            paths.push_back(path);
        }
    }
    closedir(directory);
    // Every path shares the folder prefix, so this orders by file name in byte order: "B.so" loads
    // before "a.so".
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::string FileName(const std::string& path)
{
    // With no slash, rfind gives npos, and npos + 1 wraps to 0, so the whole text is returned.
    return path.substr(path.rfind('/') + 1);
}

void WarnSkippedModule(std::ostream& warnings, const std::string& path, const std::string& why)
{
    warnings << "pellumbra: skipping plug-in " << FileName(path) << ": " << why << "\n";
}

std::set<const RegistryList*> ListedRecords()
{
    std::set<const RegistryList*> records;
    // Records are told apart by node address, so the snapshot holds pointers rather than IDs.
    for (const RegistryList* link = ClassRegistry; link != nullptr; link = link->next) {
        records.insert(link);
    }
    return records;
}

// The records on the list that `before` did not hold, in list order.
std::vector<const Registry*> NewRecords(const std::set<const RegistryList*>& before)
{
    std::vector<const Registry*> records;
    for (const RegistryList* link = ClassRegistry; link != nullptr; link = link->next) {
        // A node already listed before the load is never counted again, so a dlopen that runs no
        // new static constructors yields no records.
        if (before.count(link) == 0) {
            records.push_back(static_cast<const Registry*>(link));
        }
    }
    return records;
}

template <class Function>
Function FunctionTag(const Registry& record, uint32_t tag)
{
    const Tag* pair = record.Tags().Find(tag);
    // An absent tag gives a null function, which the callers treat as "no such function".
    return pair == nullptr ? nullptr : reinterpret_cast<Function>(const_cast<void*>(pair->Pointer()));
}

// The host hands the record to its own init and cleanup functions, which may
// keep data in it: the record is the module's, the host only borrows it.
Registry* Mutable(const Registry* record)
{
    return const_cast<Registry*>(record);
}

bool InitRecord(const Registry* record)
{
    const InitFunction init = FunctionTag<InitFunction>(*record, kRegInit);
    // A record with no init function counts as initialised.
    return init == nullptr || init(Mutable(record));
}

void CleanupRecord(const Registry* record)
{
    const CleanupFunction cleanup = FunctionTag<CleanupFunction>(*record, kRegCleanup);
    if (cleanup != nullptr) {
        cleanup(Mutable(record));
    }
}

}  // namespace

PluginFolder::PluginFolder(const std::string& folder, std::ostream& warnings) : folder(folder)
{
    for (const std::string& path : ModuleFiles(folder)) {
        Load(path, warnings);
    }
}

PluginFolder::~PluginFolder()
{
    // Last-loaded module first. Each record's cleanup runs while its module is still mapped,
    // because the function and the record live in that module's memory.
    for (auto module = modules.rbegin(); module != modules.rend(); ++module) {
        for (auto record = module->records.rbegin(); record != module->records.rend(); ++record) {
            CleanupRecord(*record);
        }
        dlclose(module->handle);
    }
}

void PluginFolder::Load(const std::string& path, std::ostream& warnings)
{
    const std::string fault = ModuleFileFault(path);
    if (!fault.empty()) {
        WarnSkippedModule(warnings, path, fault);
        return;
    }
    // The snapshot must come before dlopen, because the module's static objects enter their
    // records during dlopen itself.
    const std::set<const RegistryList*> before = ListedRecords();
    // RTLD_NOW makes an unresolved symbol fail here, at load time, rather than at a later call;
    // RTLD_LOCAL keeps this module's symbols from resolving references of modules loaded
    // afterwards.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        WarnSkippedModule(warnings, path, dlerror());
        return;
    }
    Module module{handle, path, {}};
    for (const Registry* record : NewRecords(before)) {
        if (record->Creator() == nullptr) {
            warnings << "pellumbra: skipping tool " << record->Id().Text() << " of plug-in " << FileName(path)
                     << ": it has no create function\n";
        } else if (!InitRecord(record)) {
            warnings << "pellumbra: skipping tool " << record->Id().Text() << " of plug-in " << FileName(path)
                     << ": it failed to initialise\n";
        } else {
            module.records.push_back(record);
            tools.push_back({record, path});
        }
    }
    if (module.records.empty()) {
        WarnSkippedModule(warnings, path, "it registers no tool");
        dlclose(handle);
        return;
    }
    // The records and tools stored here point into the module's memory, so they stay valid only
    // until the destructor's dlclose.
    modules.push_back(module);
}

const ToolEntry& PluginFolder::Find(const std::string& idOrName) const
{
    for (const ToolEntry& tool : tools) {
        // Each tool is checked by ID and then by name, and the first match in load order wins, so
        // a duplicate ID resolves to the module whose file name sorts first.
        if (idOrName == tool.record->Id().Text() || idOrName == RecordText(*tool.record, kRegName)) {
            return tool;
        }
    }
    std::vector<std::string> found;
    for (const ToolEntry& tool : tools) {
        found.push_back(tool.record->Id().Text());
    }
    throw UsageError("no tool " + Quoted(idOrName) + " in the plug-in folder " + folder +
                     (found.empty() ? "; it holds no tool" : "; the tools are " + JoinedList(found)));
}

std::string PluginFolderPath(const std::string& given)
{
    // A folder that was given is returned unchanged, even if it is relative.
    if (!given.empty()) {
        return given;
    }
    char executable[4096];
    // readlink writes no terminating NUL, so the length it returns bounds the text; on failure the
    // build-relative folder is returned as it stands, which then resolves against the current
    // directory.
    const ssize_t length = readlink("/proc/self/exe", executable, sizeof executable - 1);
    if (length <= 0) {
        return PELLUMBRA_PLUGINS_FROM_BIN;
    }
    const std::string path(executable, static_cast<size_t>(length));
    // The executable's directory keeps its trailing slash, so "/opt/x/bin/tool" becomes
    // "/opt/x/bin/" followed by the relative folder. realpath collapses any "..", and when the
    // folder does not exist the unresolved text is returned.
    const std::string folder = path.substr(0, path.rfind('/') + 1) + PELLUMBRA_PLUGINS_FROM_BIN;
    char resolved[PATH_MAX];
    return realpath(folder.c_str(), resolved) != nullptr ? resolved : folder;
}

std::string RecordText(const Registry& record, uint32_t tag)
{
    const Tag* pair = record.Tags().Find(tag);
    // A tag that is present but not of text type also gives the empty text.
    return pair != nullptr && pair->Type() == TagType::Text ? pair->Text() : "";
}
