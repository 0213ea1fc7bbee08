#include "control/controller/chat_history.h"

#include "json/record_io.h"

namespace tandra::control {

std::vector<json::Value> chat_history_values(std::span<const ChatEvent> history) {
    std::vector<json::Value> values;
    values.reserve(history.size());
    for (const ChatEvent& event : history) {
        if (auto value = json::to_document(event)) {
            values.push_back(std::move(*value));
        }
    }
    return values;
}

}  // namespace tandra::control
