#pragma once
// The gallery's whole request vocabulary behind its one C entry: the gallery client's own
// requests, the package check report, and the plug-in runtime requests; any other op is answered
// with its name. Nothing here needs an open collection.

#include "json/value.h"

namespace tandra {

// "check" answers the report with "ok": true, or {"error": "no path given"}.
json::Value gallery_service_answer(const json::Value& request);

}  // namespace tandra
