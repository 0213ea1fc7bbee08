#include "chat/control/clients/destination_channel.h"

#include "json/text_reader.h"

namespace tandra::chat {

std::string destination_channel(const ConnectionRequest& request) {
    auto settings = json::parse_json_value(request.settings);
    if (settings) {
        const json::Value* name = settings->find("name");
        if (name != nullptr && name->if_string() != nullptr && !name->if_string()->empty()) {
            return *name->if_string();
        }
    }
    return request.destination;
}

}  // namespace tandra::chat
