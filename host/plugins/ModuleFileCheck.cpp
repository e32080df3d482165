#include "host/plugins/PluginFolder.h"

#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

// The linker's name for this program's own ELF header, which tells the
// class, data encoding and machine that a module must share.
extern "C" const ElfW(Ehdr) __ehdr_start;

namespace {

using FileHeader = ElfW(Ehdr);
using SegmentHeader = ElfW(Phdr);

// A file opened for reading, closed when it goes.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const std::string& path) : descriptor(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~ReadOnlyFile()
    {
        if (descriptor >= 0) {
            close(descriptor);
        }
    }

    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    bool IsOpen() const { return descriptor >= 0; }

    // The file's size in bytes, or -1 when the system cannot tell.
    int64_t Size() const
    {
        struct stat status;
        return fstat(descriptor, &status) == 0 ? static_cast<int64_t>(status.st_size) : -1;
    }

    // Reads `size` bytes from `offset`; false when the file ends before or
    // the system refuses.
    bool ReadAt(void* data, size_t size, uint64_t offset) const
    {
        auto* bytes = static_cast<unsigned char*>(data);
        while (size > 0) {
            const ssize_t count = pread(descriptor, bytes, size, static_cast<off_t>(offset));
            if (count < 0 && errno == EINTR) {
                continue;
            }
            if (count <= 0) {
                return false;
            }
            bytes += count;
            size -= static_cast<size_t>(count);
            offset += static_cast<uint64_t>(count);
        }
        return true;
    }

private:
    int descriptor;
};

std::string CutShort(uint64_t fileSize, uint64_t needed)
{
    return "it is cut short: the file has " + std::to_string(fileSize) + " bytes, its loaded parts need " +
           std::to_string(needed);
}

bool IsElf(const FileHeader& header)
{
    return std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0;
}

bool IsOfThisMachine(const FileHeader& header)
{
    return header.e_ident[EI_CLASS] == __ehdr_start.e_ident[EI_CLASS] &&
           header.e_ident[EI_DATA] == __ehdr_start.e_ident[EI_DATA] && header.e_machine == __ehdr_start.e_machine;
}

// Where `size` bytes from `offset` end; UINT64_MAX for a claim beyond any
// file.
uint64_t EndOf(uint64_t offset, uint64_t size)
{
    uint64_t end = 0;
    return __builtin_add_overflow(offset, size, &end) ? UINT64_MAX : end;
}

uint64_t SegmentTableEnd(const FileHeader& header)
{
    return EndOf(header.e_phoff, static_cast<uint64_t>(header.e_phnum) * sizeof(SegmentHeader));
}

// What the file header says that a loadable module cannot be.
std::string FileHeaderFault(const FileHeader& header, uint64_t fileSize)
{
    if (!IsOfThisMachine(header)) {
        return "it is built for another kind of machine";
    }
    if (header.e_type != ET_DYN) {
        return "it is no shared object";
    }
    if (header.e_phentsize != sizeof(SegmentHeader)) {
        return "its program header table is damaged";
    }
    if (SegmentTableEnd(header) > fileSize) {
        return CutShort(fileSize, SegmentTableEnd(header));
    }
    return "";
}

// Where the bytes that the segments take from the file end.
uint64_t SegmentsEnd(const std::vector<SegmentHeader>& segments)
{
    uint64_t end = 0;
    for (const SegmentHeader& segment : segments) {
        if (segment.p_filesz > 0 && EndOf(segment.p_offset, segment.p_filesz) > end) {
            end = EndOf(segment.p_offset, segment.p_filesz);
        }
    }
    return end;
}

std::string SegmentsFault(const ReadOnlyFile& file, const FileHeader& header, uint64_t fileSize)
{
    std::vector<SegmentHeader> segments(header.e_phnum);
    if (!file.ReadAt(segments.data(), segments.size() * sizeof(SegmentHeader), header.e_phoff)) {
        return "cannot read it: " + std::string(std::strerror(errno));
    }
    const uint64_t end = SegmentsEnd(segments);
    return end > fileSize ? CutShort(fileSize, end) : "";
}

}  // namespace

std::string ModuleFileFault(const std::string& path)
{
    const ReadOnlyFile file(path);
    const int64_t size = file.IsOpen() ? file.Size() : -1;
    if (size < 0) {
        return "cannot read it: " + std::string(std::strerror(errno));
    }
    const uint64_t fileSize = static_cast<uint64_t>(size);
    FileHeader header = {};
    if (fileSize < SELFMAG || !file.ReadAt(header.e_ident, SELFMAG, 0) || !IsElf(header)) {
        return "it is no ELF file";
    }
    if (fileSize < sizeof header) {
        return CutShort(fileSize, sizeof header);
    }
    if (!file.ReadAt(&header, sizeof header, 0)) {
        return "cannot read it: " + std::string(std::strerror(errno));
    }
    const std::string fault = FileHeaderFault(header, fileSize);
    return fault.empty() ? SegmentsFault(file, header, fileSize) : fault;
}
