#pragma once
// Where core_gallery_request sends its requests: the gallery client installs its handler when it
// starts (it is process-wide, so the entry takes no core handle). Until one is installed, or for
// an op it does not know, the answer names the op.

#include <functional>

#include "json/value.h"

namespace tandra {

using GalleryHandler = std::function<json::Value(const json::Value& request)>;

// Replaces the handler; an empty one puts the fallback back. Calls under way keep the old one.
void set_gallery_handler(GalleryHandler handler);

json::Value gallery_request(const json::Value& request);

// {"error": "unknown gallery op \"<op>\""} (an empty op when there is none).
json::Value unknown_gallery_op(const json::Value& request);

}  // namespace tandra
