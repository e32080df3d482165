#include "engine/ControlValue.h"

#include "sdk/Image.h"
#include "sdk/Input.h"

#include <stdexcept>
#include <string>

double ControlNumber(const Input* control, Request* request)
{
    const Number* number = dynamic_cast<const Number*>(control->GetValue(request, 0));
    if (!number) {
        throw std::runtime_error(std::string("Control \"") + control->Id().Text() + "\" has no number value.");
    }
    return double(*number);
}

Image* LinkImage(const Input* link, Request* request)
{
    Parameter* value = link->GetValue(request, 0);
    if (!value) {
        return nullptr;
    }
    Image* image = dynamic_cast<Image*>(value);
    if (!image) {
        throw std::runtime_error(std::string("Link \"") + link->Id().Text() + "\" does not hold an image.");
    }
    return image;
}
