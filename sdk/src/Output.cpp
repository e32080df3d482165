/*
 * An output keeps its name, id and tags; Set hands the image to the request and throws on a null
 * request.
 */
#include "sdk/Output.h"

#include "sdk/Request.h"

#include <stdexcept>

Output::Output(const HostID& name, const HostID& id, const TagList& tags) : name(name), id(id), tags(tags) {}

void Output::Set(Request* request, Image* image, const TagList* /*tags*/)
{
    if (!request) {
        throw std::invalid_argument("Output::Set needs a request");
    }
    request->SetOutput(this, image);
}
