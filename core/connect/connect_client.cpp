#include "connect/connect_client.h"

#include <curl/curl.h>
#include <openssl/crypto.h>

#include <memory>

#include "connect/session.h"
#include "json/text_reader.h"
#include "json/write.h"
#include "net/http_post/web_address.h"

namespace tandra::connect {
namespace {

struct UrlFree {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct TextFree {
    void operator()(char* text) const { curl_free(text); }
};

// A part of a parsed address; none when it has none.
std::optional<std::string> url_part(CURLU* url, CURLUPart part) {
    char* raw = nullptr;
    if (curl_url_get(url, part, &raw, 0) != CURLUE_OK || raw == nullptr) {
        return std::nullopt;
    }
    std::unique_ptr<char, TextFree> held(raw);
    return std::string(raw);
}

ServiceError answer_error(long status, const json::Value& body) {
    ServiceError error;
    error.status = static_cast<uint16_t>(status);
    if (status == 401) {
        error.message = "Your Connect sign-in has expired. Sign in again.";
        error.code = "signed_out";
    } else if (status == 413) {
        error.message =
            "This file is too large. Themes can be up to 20 MB; presets and plugins can be up to "
            "500 MB.";
        error.code = "size";
    } else if (status == 429) {
        error.message =
            "You've tried too often. Wait a little before trying again. You can submit up to ten "
            "files an hour.";
        error.code = "rate_limit";
    } else if (status >= 500 && status <= 599) {
        error.message =
            "Connect is having trouble. Try refreshing your submissions in a little while.";
        error.code = "server";
    } else {
        const json::Value* said = body.is_object() ? body.find("error") : nullptr;
        error.message = said != nullptr && said->is_string()
                            ? *said->if_string()
                            : "Connect couldn't complete this request. Check the details and try "
                              "again.";
        error.code = "rejected";
    }
    if (const json::Value* report = body.is_object() ? body.find("report") : nullptr) {
        error.details = *report;
    }
    return error;
}

}  // namespace

ServiceResult<std::string> connect_base_address(std::string_view address) {
    std::unique_ptr<CURLU, UrlFree> url(curl_url());
    const std::string text(address);
    if (!url || curl_url_set(url.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) {
        return std::unexpected(service_error("The Connect address isn't valid.", "address"));
    }
    const std::optional<std::string> host = url_part(url.get(), CURLUPART_HOST);
    if (!host || host->empty() || !is_https_or_this_machine(text)) {
        return std::unexpected(service_error("Connect needs a secure HTTPS address.", "address"));
    }
    std::string base = text;
    while (base.ends_with('/')) {
        base.pop_back();
    }
    return base;
}

ServiceResult<json::Value> read_connect_response(SecretStore& store,
                                                 const Result<HttpReply>& outcome) {
    if (!outcome) {
        return std::unexpected(service_error(
            "Studio couldn't reach Tandra Connect. Check your connection and try again.",
            "network"));
    }
    const HttpReply& reply = *outcome;
    std::optional<json::Value> body;
    if (!reply.cut_short) {
        if (auto parsed = json::parse_json_value(reply.body)) {
            body = std::move(*parsed);
        }
    }
    if (reply.status >= 200 && reply.status <= 299) {
        if (!body || !body->is_object()) {
            return std::unexpected(service_error(
                "Connect sent an answer Studio couldn't read. Try refreshing your submissions.",
                "response"));
        }
        return std::move(*body);
    }
    if (reply.status == 401) {
        if (Result<void> forgotten = store.remove(session_entry); !forgotten) {
            return std::unexpected(store_failure_to_service_error(forgotten.error()));
        }
    }
    return std::unexpected(answer_error(reply.status, body.value_or(json::Value(json::Object{}))));
}

HttpPost connect_http_request(std::string_view base, const ServiceCall& call) {
    HttpPost request;
    request.address = std::string(base) + call.path;
    request.method = call.method == "GET" || call.method == "DELETE" || call.method == "PATCH"
                         ? call.method
                         : "POST";
    request.headers.emplace_back("Authorization", call.authorization.value_or(""));
    request.user_agent = std::string(connect_user_agent);
    request.time_limit_s = 240;
    request.connect_time_limit_s = 15;
    request.answer_limit = connect_answer_limit;
    request.protocols = base.starts_with("https:") ? "https" : "http";
    return request;
}

ServiceTransport connect_transport(std::string base, SecretStore& store, HttpSend send) {
    return [base = std::move(base), &store, send = std::move(send)](const ServiceCall& call) {
        HttpPost request = connect_http_request(base, call);
        std::string body;
        if (request.method != "GET" && request.method != "DELETE") {
            body = json::to_pretty_text(call.body.value_or(json::Value(json::Object{})));
            request.headers.emplace_back("Content-Type", "application/json; charset=utf-8");
            request.body = std::span(reinterpret_cast<const uint8_t*>(body.data()), body.size());
        }
        const Result<HttpReply> outcome = send(request);
        for (auto& [name, value] : request.headers) {
            OPENSSL_cleanse(value.data(), value.size());  // the bearer token
        }
        return read_connect_response(store, outcome);
    };
}

}  // namespace tandra::connect
