#pragma once

#include "sdk/HostID.h"

// The host's control and data types, built once when the module loads.
extern const HostID SliderControlID;
extern const HostID ColorControlID;
extern const HostID CheckboxControlID;
extern const HostID MultiButtonControlID;
extern const HostID TextEditControlID;
extern const HostID ImageDataTypeID;
extern const HostID NumberDataTypeID;
extern const HostID TextDataTypeID;
