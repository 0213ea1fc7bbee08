#include "chat/lists/chat_errors.h"

namespace tandra::chat {

std::string_view raid_error_key(RaidErrorKind kind) {
    switch (kind) {
        case RaidErrorKind::unsupported:
            return "unsupported";
        case RaidErrorKind::needs_update:
            return "needs_update";
        case RaidErrorKind::refused:
            return "refused";
        case RaidErrorKind::sign_in:
            return "sign_in";
        case RaidErrorKind::network:
            return "network";
    }
    return "network";
}

std::string raid_error_text(const RaidError& error) {
    return error.message;
}

std::string sio_error_text(const SioError& error) {
    if (const auto* cant = std::get_if<sio_errors::CantReach>(&error)) {
        return "can't reach the server: " + cant->description;
    }
    if (const auto* dropped = std::get_if<sio_errors::Dropped>(&error)) {
        return "the connection dropped: " + dropped->description;
    }
    return "the server stopped answering";
}

}  // namespace tandra::chat
