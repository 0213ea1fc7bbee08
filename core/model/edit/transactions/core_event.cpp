#include "model/edit/transactions/core_event.h"

namespace tandra {

Result<void> write_core_event_message(std::string& out, const CoreEvent& message) {
    return json::append_compact(out, message);
}

}  // namespace tandra
