#include "connect/gallery.h"

#include <openssl/crypto.h>

#include <fmt/format.h>

#include "connect/session.h"

namespace tandra::connect {

bool checks_report_is_valid(const json::Value* report) {
    if (report == nullptr || !report->is_object()) {
        return false;
    }
    const json::Value* pairs = report->find("pairs");
    const json::Value* failures = report->find("failures");
    const json::Value* ok = report->find("ok");
    const json::Value* warnings = report->find("warnings");
    if (pairs == nullptr || failures == nullptr || ok == nullptr || warnings == nullptr) {
        return false;
    }
    // Whole numbers at or above 0 are held unsigned; a float or a negative number is not.
    const uint64_t* count = std::get_if<uint64_t>(&pairs->data);
    if (count == nullptr || *count < 1) {
        return false;
    }
    const json::Array* failed = failures->if_array();
    const bool* passed = ok->if_bool();
    if (failed == nullptr || passed == nullptr || !warnings->is_array()) {
        return false;
    }
    return *passed == failed->empty();
}

std::string escape_path_segment(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (plain) {
            out.push_back(c);
        } else {
            out += fmt::format("%{:02X}", static_cast<uint8_t>(c));
        }
    }
    return out;
}

ServiceResult<json::Value> service_request(SecretStore& store, const ServiceTransport& send,
                                           std::string_view method, std::string_view path,
                                           std::optional<json::Value> body, bool authorize) {
    ServiceCall call{std::string(method), std::string(path), std::move(body), std::nullopt};
    if (authorize) {
        ConnectSession session = TRY(load_session(store));
        call.authorization = "Bearer " + session.token;
        OPENSSL_cleanse(session.token.data(), session.token.size());
    }
    ServiceResult<json::Value> answer = send(call);
    if (call.authorization) {
        OPENSSL_cleanse(call.authorization->data(), call.authorization->size());
    }
    return answer;
}

ServiceResult<json::Value> list_submissions_request(SecretStore& store,
                                                    const ServiceTransport& send) {
    return service_request(store, send, "GET", "/gallery/submissions", std::nullopt, true);
}

ServiceResult<json::Value> get_submission_request(SecretStore& store, const ServiceTransport& send,
                                                  std::string_view submission_id) {
    return service_request(store, send, "GET",
                           "/gallery/submissions/" + escape_path_segment(submission_id),
                           std::nullopt, true);
}

}  // namespace tandra::connect
