#include "services/orbisk/session_error.h"

namespace tandra::orbisk {

std::string session_error_display(const SessionError& error) {
    switch (error.kind) {
        case SessionError::Kind::refused:
            return error.text;
        case SessionError::Kind::signed_out:
            return "signed out: " + error.text;
        case SessionError::Kind::unreachable:
            return "couldn't reach Orbisk: " + error.text;
        case SessionError::Kind::store:
            return error.text;
    }
    return error.text;
}

ServiceError to_service_error(const SessionError& error) {
    return ServiceError{error.kind == SessionError::Kind::refused ? ServiceError::Kind::message
                                                                  : ServiceError::Kind::call,
                        session_error_display(error)};
}

}  // namespace tandra::orbisk
