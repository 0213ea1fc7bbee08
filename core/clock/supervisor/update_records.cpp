#include "clock/supervisor/update_records.h"

#include <utility>

#include "answers/replies/written_document.h"

namespace tandra {

json::Value update_status_to_json_value(const UpdaterStatus& status) {
    return written_document(status, "the update status");
}

json::Value install_action_to_json_value(const InstallAction& action) {
    return written_document(action, "the install action");
}

json::Value update_state_to_json(UpdateState state) {
    return written_document(state, "the update state");
}

std::string update_error_kind_word(UpdateErrorKind kind) {
    return *written_document(kind, "the update error kind").if_string();
}

}  // namespace tandra
