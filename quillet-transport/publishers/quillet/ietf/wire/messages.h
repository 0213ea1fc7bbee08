// The Quillet control messages: their records, type numbers and the key-value parameter block.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace quillet::ietf::wire {

inline constexpr uint64_t kSubscribeUpdateType = 2;
inline constexpr uint64_t kSubscribeType = 3;
inline constexpr uint64_t kSubscribeOkType = 4;
inline constexpr uint64_t kRequestErrorType = 5;
inline constexpr uint64_t kPublishNamespaceOkType = 7;
inline constexpr uint64_t kUnsubscribeType = 10;
inline constexpr uint64_t kGoawayType = 16;
inline constexpr uint64_t kSetupType = 0x2F00;

// Setup's implementation parameter (a text naming the publisher's implementation).
inline constexpr uint64_t kImplementationParameter = 7;
// SubscribeOk's integer parameter the publisher sends.
inline constexpr uint64_t kSubscribeOkParameter = 0x22;

inline constexpr size_t kMaxParameters = 64;

// Even keys hold integers, odd keys byte strings; the parity decides everywhere.
struct Parameters {
    std::map<uint64_t, uint64_t> int_params;
    std::map<uint64_t, std::string> bytes_params;

    bool SetInt(uint64_t key, uint64_t value);
    bool SetBytes(uint64_t key, std::string_view value);
    bool GetInt(uint64_t key, uint64_t* value) const;
    bool GetBytes(uint64_t key, std::string* value) const;
    // The text as byte-string parameter 7.
    void SetImplementation(std::string_view text) { SetBytes(kImplementationParameter, text); }
    size_t size() const { return int_params.size() + bytes_params.size(); }
};

struct Setup {
    Parameters params;
};

struct Subscribe {
    uint64_t request_id = 0;
    uint64_t aux = 0;
    std::vector<std::string> track_namespace;
    std::string track_name;
    Parameters params;
};

struct SubscribeOk {
    uint64_t request_id = 0;
    Parameters params;
};

struct RequestError {
    uint64_t request_id = 0;
    uint64_t error_code = 0;
    std::string reason;
};

struct Unsubscribe {
    uint64_t request_id = 0;
};

struct SubscribeUpdate {
    uint64_t request_id = 0;
    uint64_t aux = 0;
    Parameters params;
};

struct Goaway {
    std::string new_session_uri;
};

struct PublishNamespaceOk {
    uint64_t request_id = 0;
};

}  // namespace quillet::ietf::wire
