#include "connect/account_calls.h"

#include <openssl/crypto.h>

#include <fstream>
#include <system_error>

#include "connect/session.h"

namespace tandra::connect {
namespace {

json::Value tag_array(const std::vector<std::string>& tags) {
    json::Array out;
    for (const std::string& tag : tags) {
        out.emplace_back(tag);
    }
    return json::Value(std::move(out));
}

std::optional<uint64_t> art_limit(std::string_view kind) {
    if (kind == "logo") {
        return logo_limit;
    }
    if (kind == "banner") {
        return banner_limit;
    }
    return std::nullopt;
}

ServiceError not_a_kind() { return service_error("It's a logo or a banner.", "request"); }
ServiceError unreadable_picture() { return service_error("Studio couldn't read that picture.", "file"); }

size_t scalar_count(std::string_view text) {
    size_t count = 0;
    for (const char c : text) {
        count += (static_cast<uint8_t>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

ServiceResult<json::Value> call(ConnectClient& client, std::string_view method,
                                std::string_view path, std::optional<json::Value> body = {}) {
    return connect_request(client, method, path, std::move(body), true);
}

}  // namespace

std::optional<std::string_view> picture_type(std::string_view bytes) {
    if (bytes.starts_with("\x89PNG")) {
        return "image/png";
    }
    if (bytes.starts_with("\xFF\xD8")) {
        return "image/jpeg";
    }
    return std::nullopt;
}

ServiceResult<json::Value> get_profile(ConnectClient& client) {
    return call(client, "GET", "/dev/me");
}

ServiceResult<json::Value> update_profile(ConnectClient& client, std::string_view display_name,
                                          std::string_view website, std::string_view about) {
    const bool website_ok = website.empty() || (website.starts_with("https://") &&
                                                website.find_first_of("\r\n") == std::string::npos);
    if (!website_ok) {
        return std::unexpected(service_error(
            "Use an HTTPS address for your website, or leave it empty.", "profile"));
    }
    if (scalar_count(about) > 300) {
        return std::unexpected(service_error("Keep your About to 300 characters.", "profile"));
    }
    json::Object body;
    body.emplace("display_name", display_name);
    body.emplace("website", website);
    body.emplace("about", about);
    return call(client, "PATCH", "/dev/me", json::Value(std::move(body)));
}

ServiceResult<json::Value> upload_profile_art(ConnectClient& client, std::string_view kind,
                                              const std::filesystem::path& file) {
    const std::optional<uint64_t> limit = art_limit(kind);
    if (!limit) {
        return std::unexpected(not_a_kind());
    }
    std::error_code failed;
    const uint64_t size = std::filesystem::file_size(file, failed);
    if (failed) {
        return std::unexpected(unreadable_picture());
    }
    if (size > *limit) {
        return std::unexpected(service_error(
            "The " + std::string(kind) + " can be up to " + std::to_string(*limit >> 20) + " MB.",
            "size"));
    }
    std::ifstream in(file, std::ios::binary);
    std::string bytes(size, '\0');
    if (!in || !in.read(bytes.data(), static_cast<std::streamsize>(size)) ||
        in.peek() != std::char_traits<char>::eof()) {
        return std::unexpected(unreadable_picture());
    }
    const std::optional<std::string_view> type = picture_type(bytes);
    if (!type) {
        return std::unexpected(service_error("Choose a PNG or JPEG picture.", "file"));
    }
    ConnectSession session = TRY(load_session(client.store()));
    HttpPost request =
        authorized_request(client, "PUT", "/dev/profile-art/" + std::string(kind), session.token);
    OPENSSL_cleanse(session.token.data(), session.token.size());
    request.headers.emplace_back("Content-Type", std::string(*type));
    request.body = std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    const Result<HttpReply> outcome = client.send(request);
    OPENSSL_cleanse(request.headers.front().second.data(), request.headers.front().second.size());
    return read_connect_response(client.store(), outcome);
}

ServiceResult<json::Value> remove_profile_art(ConnectClient& client, std::string_view kind) {
    if (!art_limit(kind)) {
        return std::unexpected(not_a_kind());
    }
    return call(client, "DELETE", "/dev/profile-art/" + std::string(kind));
}

ServiceResult<json::Value> get_agreement(ConnectClient& client) {
    return call(client, "GET", "/dev/agreement");
}

ServiceResult<json::Value> accept_agreement(ConnectClient& client, std::string_view version) {
    json::Object body;
    body.emplace("version", version);
    return call(client, "POST", "/dev/agreement", json::Value(std::move(body)));
}

ServiceResult<json::Value> get_listings(ConnectClient& client) {
    return call(client, "GET", "/gallery/listings");
}

ServiceResult<json::Value> get_submissions(ConnectClient& client) {
    return call(client, "GET", "/gallery/submissions");
}

ServiceResult<json::Value> edit_listing(ConnectClient& client, std::string_view listing_id,
                                        std::string_view summary, std::string_view description,
                                        const std::vector<std::string>& tags) {
    json::Object body;
    body.emplace("summary", summary);
    body.emplace("description", description);
    body.emplace("tags", tag_array(tags));
    return call(client, "POST", "/gallery/listings/" + escape_path_segment(listing_id) + "/edit",
                json::Value(std::move(body)));
}

ServiceResult<json::Value> remove_listing(ConnectClient& client, std::string_view listing_id,
                                          std::string_view reason) {
    json::Object body;
    body.emplace("reason", reason);
    return call(client, "POST",
                "/gallery/listings/" + escape_path_segment(listing_id) + "/remove",
                json::Value(std::move(body)));
}

ServiceResult<json::Value> cancel_listing_request(ConnectClient& client,
                                                  std::string_view request_id) {
    return call(client, "POST",
                "/gallery/listing-requests/" + escape_path_segment(request_id) + "/cancel");
}

ServiceResult<json::Value> update_submission_details(ConnectClient& client,
                                                     std::string_view submission_id,
                                                     std::string_view summary,
                                                     std::string_view description,
                                                     const std::vector<std::string>& tags,
                                                     std::optional<bool> beta) {
    json::Object body;
    body.emplace("summary", summary);
    body.emplace("description", description);
    body.emplace("tags", tag_array(tags));
    if (beta) {
        body.emplace("beta", *beta);
    }
    return call(client, "POST",
                "/gallery/submissions/" + escape_path_segment(submission_id) + "/details",
                json::Value(std::move(body)));
}

ServiceResult<json::Value> withdraw_submission(ConnectClient& client,
                                               std::string_view submission_id) {
    return call(client, "POST",
                "/gallery/submissions/" + escape_path_segment(submission_id) + "/withdraw");
}

}  // namespace tandra::connect
