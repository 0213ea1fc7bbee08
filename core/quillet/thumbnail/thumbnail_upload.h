#pragma once
// Uploading a Quillet stream's thumbnail: the JPEG bytes of one picture posted to the service's
// "/streams/" + broadcast path + "/thumbnail" with "Content-Type: image/jpeg" and the signed-in
// session's bearer token, which must stay valid for at least 300 more seconds (the session is
// refreshed first when it would not). An answer 401 is asked again after a short wait with the
// session read afresh, then once more after a forced refresh; the user is never signed out here.
// Nothing is kept between calls; failures are one text for the caller, which never holds the
// path or the token.
//
//   ThumbnailUploader upload = broadcast_uploader(service, admission.broadcast_path);
//   if (auto error = upload(jpeg)) log(*error);

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tandra::quillet {

struct ServiceSession {
    std::string access_token;  // never shown or logged
    std::chrono::seconds valid_for{0};
};

// What the upload needs of the streaming service's client.
struct ThumbnailService {
    std::string api_base;  // "https://host[:port][/prefix]"
    // The signed-in session whose token stays valid for at least the time asked (refreshed first
    // when needed); the client's text when there is none.
    std::function<std::expected<ServiceSession, std::string>(std::chrono::seconds)> session;
    // A forced refresh of the session's token; the client's text when it fails.
    std::function<std::expected<ServiceSession, std::string>()> refresh;
    std::string trust_file{};            // certificates trusted in place of the system's
    std::vector<std::string> resolve{};  // "host:port:address" name answers, for tests
    std::chrono::seconds time_limit{30};
    // The wait before asking again after a 401 (one to two seconds).
    std::chrono::milliseconds retry_wait{1500};
    std::function<void(std::string_view line)> log{};  // none: standard error
};

inline constexpr std::chrono::seconds thumbnail_token_margin{300};
inline constexpr uint64_t thumbnail_answer_limit = 10485760;

// Nothing when the picture was taken, else the error text.
using ThumbnailUploader = std::function<std::optional<std::string>(std::span<const uint8_t> jpeg)>;

std::optional<std::string> upload_stream_thumbnail(const ThumbnailService& service,
                                                   std::string_view broadcast_path,
                                                   std::span<const uint8_t> jpeg);
// Takes every picture at once and sends nothing.
std::optional<std::string> upload_nothing(std::span<const uint8_t> jpeg);

ThumbnailUploader broadcast_uploader(std::shared_ptr<const ThumbnailService> service,
                                     std::string broadcast_path);
ThumbnailUploader null_uploader();

}  // namespace tandra::quillet
