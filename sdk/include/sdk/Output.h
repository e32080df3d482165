#pragma once

#include "sdk/HostID.h"
#include "sdk/Object.h"
#include "sdk/TagList.h"

class Image;
class Request;

// An output of an operator.
class Output : public Object {
public:
    Output(const HostID& name, const HostID& id, const TagList& tags);

    const HostID& Name() const { return name; }
    const HostID& Id() const { return id; }
    const TagList& Tags() const { return tags; }

    // Hands the image to the host as this output's result for the request;
    // the caller's reference goes with it.
    void Set(Request* request, Image* image, const TagList* tags);

private:
    HostID name;
    HostID id;
    TagList tags;
};
