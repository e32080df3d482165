#pragma once

#include "sdk/HostID.h"
#include "sdk/Object.h"
#include "sdk/TagList.h"

#include <mutex>

class Request;

// Tags of AddInput and AddOutput.
constexpr uint32_t kInputDataType = 0x88020000;
constexpr uint32_t kInputControlType = 0x80030000;
constexpr uint32_t kInputLowerLimit = 0x20030000;
constexpr uint32_t kInputUpperLimit = 0x20030001;
constexpr uint32_t kInputRangeEnd = 0x20030003;
constexpr uint32_t kInputDefault = 0x20030004;
constexpr uint32_t kInputButton = 0x38040000;
constexpr uint32_t kInputInitialText = 0x30030003;
constexpr uint32_t kInputLinkNumber = 0x10020001;
constexpr uint32_t kInputOptionalLink = 0x10030002;

// One input of an operator: a control or an image link. It keeps everything
// the tool declared, so that a host can list it, and the input's current
// value.
class Input : public Object {
public:
    Input(const HostID& name, const HostID& id, const std::string& page, const TagList& tags);
    ~Input() override;

    const HostID& Name() const { return name; }
    const HostID& Id() const { return id; }
    const std::string& Page() const { return page; }
    const TagList& Tags() const { return tags; }
    HostID DataType() const;
    HostID ControlType() const;   // empty for an image link
    std::vector<std::string> Buttons() const;

    // The value for a render request, borrowed for the request (not given
    // back): a Number, an Image, a Text, or null for an empty image link.
    Parameter* GetValue(Request* request, int flags) const;

    // The value at a time, with a reference the caller gives back with
    // Object::Recycle. Null for an empty image link.
    Parameter* GetSource(double time) const;

    // Sets the value; the input takes its own reference (a null value empties
    // it). Does not notify the operator: notifying is the host's part.
    virtual void SetValue(Parameter* value, double time, int flags, const TagList* tags);

    // Shown or hidden by SetAttrs(0x10040008, truth value, 0); shown when new.
    bool SetAttrs(const TagList& attributes) override;
    using Object::SetAttrs;
    bool IsShown() const;

private:
    HostID name;
    HostID id;
    std::string page;
    TagList tags;
    mutable std::mutex valueMutex;
    Parameter* value = nullptr;
    bool shown = true;
};
