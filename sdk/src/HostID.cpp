#include "sdk/HostID.h"

#include <mutex>
#include <stdexcept>
#include <unordered_set>

namespace {

// Never destroyed: the static objects of a module may still hold interned
// texts while this library's own statics are being torn down.
std::unordered_set<std::string>& InternedTexts()
{
    static auto* texts = new std::unordered_set<std::string>;
    return *texts;
}

std::mutex& InternMutex()
{
    static auto* mutex = new std::mutex;
    return *mutex;
}

// Node-based storage keeps every interned text at one address for good.
const char* Intern(const char* text)
{
    std::lock_guard<std::mutex> lock(InternMutex());
    return InternedTexts().emplace(text).first->c_str();
}

}  // namespace

HostID::HostID() : text(Intern("")) {}

HostID::HostID(const char* text, bool /*persistent*/)
    : text(text ? Intern(text) : throw std::invalid_argument("a HostID needs a text, not null"))
{
}

HostID::~HostID() = default;
