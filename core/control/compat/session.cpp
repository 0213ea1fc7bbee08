#include "control/compat/session.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/random.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <stdexcept>

#include "control/compat/mapping.h"

namespace tandra::control::compat {

namespace {

std::string base64(std::span<const unsigned char> bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                                        static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(written));
    return out;
}

std::string base64_sha256(std::string_view text) {
    std::array<unsigned char, 32> digest{};
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest.data(), &length, EVP_sha256(), nullptr);
    return base64(digest);
}

// True for a number held as an unsigned integer: the only form the protocol calls an integer.
const uint64_t* integer_of(const json::Value* value) {
    return value != nullptr ? std::get_if<uint64_t>(&value->data) : nullptr;
}

// Compares every byte of two equally long texts before deciding.
bool same_secret(std::string_view given, std::string_view expected) {
    if (given.size() != expected.size()) {
        return false;
    }
    unsigned char differences = 0;
    for (size_t i = 0; i < given.size(); ++i) {
        differences |= static_cast<unsigned char>(given[i] ^ expected[i]);
    }
    return differences == 0;
}

Close close(uint16_t code, const char* reason) {
    return Close{code, reason};
}

json::Value identified_reply() {
    return json::Object{{"d", json::Object{{"negotiatedRpcVersion", uint64_t{1}}}},
                        {"op", uint64_t{2}}};
}

}  // namespace

void ConnectionRecord::write_line(std::string_view line) {
    if (log) {
        log(line);
        return;
    }
    // One write, so lines of several threads don't mix.
    [[maybe_unused]] const ssize_t written = ::write(2, line.data(), line.size());
}

std::string auth_string(std::string_view password, std::string_view salt,
                        std::string_view challenge) {
    const std::string secret = base64_sha256(std::string(password) + std::string(salt));
    return base64_sha256(secret + std::string(challenge));
}

std::string random_base64_32() {
    std::array<unsigned char, 32> bytes{};
    size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got > 0) {
            filled += static_cast<size_t>(got);
        } else if (got < 0 && errno != EINTR) {
            if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
                throw std::runtime_error("system random numbers");
            }
            break;
        }
    }
    return base64(bytes);
}

Session new_session(std::shared_ptr<const Studio> studio, std::string_view password,
                    std::string salt) {
    Session session;
    session.studio = std::move(studio);
    session.record = std::make_shared<ConnectionRecord>();
    session.challenge = random_base64_32();
    session.salt = std::move(salt);
    session.expected_authentication = auth_string(password, session.salt, session.challenge);
    return session;
}

json::Value hello(const Session& session) {
    json::Object d{{"obsStudioVersion", studio_version_text},
                   {"obsWebSocketVersion", protocol_version_text},
                   {"rpcVersion", uint64_t{1}}};
    if (session.authentication_required) {
        d.emplace("authentication",
                  json::Object{{"challenge", session.challenge}, {"salt", session.salt}});
    }
    return json::Object{{"d", std::move(d)}, {"op", uint64_t{0}}};
}

std::optional<Close> check_variable_maps(const json::Value& request) {
    if (!request.is_object()) {
        return close(4004, "request must be an object");
    }
    for (const char* name : {"inputVariables", "outputVariables"}) {
        const json::Value* map = request.find(name);
        if (map == nullptr) {
            continue;
        }
        const json::Object* members = map->if_object();
        bool strings = members != nullptr;
        if (strings) {
            for (const auto& [key, value] : *members) {
                strings = strings && value.is_string();
            }
        }
        if (!strings) {
            return close(4004, "variable maps must contain strings");
        }
    }
    return std::nullopt;
}

std::optional<Close> check_request_envelope(const json::Value& d, bool type_required) {
    if (auto problem = check_variable_maps(d)) {
        return problem;
    }
    if (d.find("requestId") == nullptr) {
        return close(4003, "missing requestId");
    }
    if (type_required) {
        const json::Value* type = d.find("requestType");
        if (type == nullptr) {
            return close(4003, "missing requestType");
        }
        if (!type->is_string()) {
            return close(4004, "requestType must be a string");
        }
    }
    return std::nullopt;
}

Answer handle_message(Session& session, const json::Value& message) {
    ++session.received;
    if (!session.identified && message.find("request-type") != nullptr) {
        return close(4010, "v4 is unsupported");
    }
    const json::Value* op_value = message.find("op");
    if (op_value == nullptr) {
        return close(4003, "missing op");
    }
    const uint64_t* op = integer_of(op_value);
    if (op == nullptr) {
        return close(4004, "op must be an integer");
    }
    const json::Value* d = message.find("d");
    if (d == nullptr) {
        return close(4003, "missing d");
    }
    if (!d->is_object()) {
        return close(4004, "d must be an object");
    }
    if (*op != 1 && !session.identified) {
        return close(4007, "Identify first");
    }
    switch (*op) {
    case 1: {
        if (session.identified) {
            return close(4008, "already identified");
        }
        if (session.authentication_required) {
            const json::Value* given = d->find("authentication");
            const std::string* text = given != nullptr ? given->if_string() : nullptr;
            if (text == nullptr || !same_secret(*text, session.expected_authentication)) {
                return close(4009, "authentication failed");
            }
        }
        const json::Value* rpc = d->find("rpcVersion");
        if (rpc == nullptr) {
            return close(4003, "missing rpcVersion");
        }
        if (integer_of(rpc) == nullptr) {
            return close(4004, "rpcVersion must be an integer");
        }
        if (*integer_of(rpc) != 1) {
            return close(4010, "unsupported RPC version");
        }
        [[fallthrough]];
    }
    case 3: {
        std::optional<uint64_t> subscriptions;
        if (const json::Value* given = d->find("eventSubscriptions")) {
            if (integer_of(given) == nullptr) {
                return close(4004, "eventSubscriptions must be an unsigned integer");
            }
            subscriptions = *integer_of(given);
        }
        if (subscriptions) {
            session.subscriptions = *subscriptions;
        }
        session.identified = true;
        return identified_reply();
    }
    case 6: {
        if (auto problem = check_request_envelope(*d, true)) {
            return *problem;
        }
        return json::Value(json::Object{{"d", execute_request(session, *d, Mode::single)},
                                        {"op", uint64_t{7}}});
    }
    case 8:
        return run_batch(session, *d);
    default:
        return close(4006, "unknown opcode");
    }
}

}  // namespace tandra::control::compat
