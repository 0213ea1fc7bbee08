#pragma once
// Plug-ins: the property schema a plug-in declares and its JSON form, shared with the plug-in
// host program. Other components include only this header.

#include "plugin/prop.h"
#include "plugin/prop_enums.h"
#include "plugin/schema.h"
