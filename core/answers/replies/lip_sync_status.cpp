#include "answers/replies/lip_sync_status.h"

#include <string>
#include <utility>

#include "base/fatal.h"
#include "json/record_described.h"
#include "json/record_io.h"

namespace tandra {
namespace {

// Flat records of texts and numbers: writing them cannot fail.
template <typename T>
json::Value written(const T& value, const char* what) {
    Result<json::Value> out = json::to_document(value);
    if (!out) {
        fatal(std::string("a ") + what + " could not be written: " + out.error().message);
    }
    return std::move(*out);
}

}  // namespace

json::Value pairing_statuses_to_json(const std::vector<PairingStatus>& statuses) {
    return written(statuses, "pairing status list");
}
json::Value source_choices_to_json(const std::vector<SourceChoice>& choices) {
    return written(choices, "source choice list");
}

}  // namespace tandra
