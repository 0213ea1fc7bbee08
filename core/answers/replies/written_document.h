#pragma once
// A record whose writing cannot fail (texts, numbers and shallow nesting, no paths) as a JSON
// value. A failure would be a fault of the program itself, so it ends the process naming `what`
// ("a raid target").

#include <string>
#include <utility>

#include "base/fatal.h"
#include "json/record_described.h"
#include "json/record_io.h"

namespace tandra {

template <typename T>
json::Value written_document(const T& value, const char* what) {
    Result<json::Value> out = json::to_document(value);
    if (!out) {
        fatal(std::string(what) + " could not be written: " + out.error().message);
    }
    return std::move(*out);
}

}  // namespace tandra
