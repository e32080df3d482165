#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

class Registry;

// A tool found in a module: its registration record and the module's file.
struct ToolEntry {
    const Registry* record;
    std::string modulePath;
};

// The plug-in modules of one folder, loaded for the life of this object.
// Loading a module runs its static objects, which enter its registration
// records into ClassRegistry; the records that appear are the module's
// tools. Each record's init function runs once it is found and its cleanup
// function before the module is unloaded.
class PluginFolder {
public:
    // Loads every "*.so" file of the folder in name order. A module whose
    // file cannot be loaded whole (see ModuleFileFault), that fails to load,
    // or whose records fail to initialise, is reported on `warnings` by name
    // and skipped. Throws UsageError when the folder
    // cannot be read.
    PluginFolder(const std::string& folder, std::ostream& warnings);
    ~PluginFolder();

    PluginFolder(const PluginFolder&) = delete;
    PluginFolder& operator=(const PluginFolder&) = delete;

    const std::string& Folder() const { return folder; }
    const std::vector<ToolEntry>& Tools() const { return tools; }

    // The tool whose ID or name is `idOrName`; throws UsageError naming the
    // tools found when there is none.
    const ToolEntry& Find(const std::string& idOrName) const;

private:
    struct Module {
        void* handle;
        std::string path;
        std::vector<const Registry*> records;
    };

    void Load(const std::string& path, std::ostream& warnings);

    std::string folder;
    std::vector<Module> modules;
    std::vector<ToolEntry> tools;
};

// The plug-in folder given on the command line or, when none is, the folder
// where the build puts the modules, found from the running executable.
std::string PluginFolderPath(const std::string& given);

// The tool that render uses and that controls shows by default.
constexpr const char* kDefaultTool = "morvanegroup.Pellumbra";

// The text a registration record gives under a text tag; empty when it
// gives none.
std::string RecordText(const Registry& record, uint32_t tag);

// Why the file cannot be loaded as a plug-in module of this program, or an
// empty text when it can.
//
// The dynamic loader maps a module's segments straight from its file. A
// segment that the file does not hold whole (an install cut short) is mapped
// past the file's end, and the first touch of such a page ends the process
// with SIGBUS; a segment cut inside its last page loads with zeros in place
// of its data. So the file must be an ELF shared object of this program's
// class (32 or 64 bits), data encoding and machine, whose program header
// table and whose every segment's bytes lie inside the file.
std::string ModuleFileFault(const std::string& path);  // ModuleFileCheck.cpp
