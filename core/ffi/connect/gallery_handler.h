#pragma once
// Where core_gallery_request sends its requests: the gallery's own requests (it is process-wide,
// so the entry takes no core handle) unless another handler is installed; an op neither knows is
// answered with its name.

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
