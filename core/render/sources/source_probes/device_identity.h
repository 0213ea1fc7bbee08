#pragma once
// The identity of the capture device a source points at: a text that changes exactly when the
// source's "device" or "device_identity" property changes in kind or value (absent included).

#include <string>

#include "model/records/values/property_bag.h"

namespace tandra::render {

// The fixed, unambiguous text form of a property: its kind word and content, or the absent form.
std::string property_text_form(const Value* value);

// "device" form, U+0001, "device_identity" form.
std::string capture_device_identity(const PropertyBag& props);

}  // namespace tandra::render
