#include "ffi/entry/update_records.h"

#include <utility>

#include "base/fatal.h"
#include "json/record_described.h"
#include "json/record_io.h"

namespace tandra {

namespace {

// Texts, numbers and two levels of nesting: writing cannot fail.
template <typename T>
json::Value written(const T& value, const char* what) {
    Result<json::Value> out = json::to_document(value);
    if (!out) {
        fatal(std::string("the ") + what + " could not be written: " + out.error().message);
    }
    return std::move(*out);
}

}  // namespace

json::Value update_status_to_json_value(const UpdaterStatus& status) {
    return written(status, "update status");
}

json::Value install_action_to_json_value(const InstallAction& action) {
    return written(action, "install action");
}

json::Value update_state_to_json(UpdateState state) { return written(state, "update state"); }

std::string update_error_kind_word(UpdateErrorKind kind) {
    return *written(kind, "update error kind").if_string();
}

}  // namespace tandra
