#pragma once
// The developer's account and gallery listings on the publishing service: the profile and its
// logo and banner pictures, the developer agreement, the listings and their edits, and changes
// to a submission. Every call needs the session; each answer is the service's object unchanged.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "connect/client.h"
#include "connect/service_error.h"
#include "json/value.h"

namespace tandra::connect {

// The largest logo and banner files, in bytes.
inline constexpr uint64_t logo_limit = 2 * 1024 * 1024;
inline constexpr uint64_t banner_limit = 4 * 1024 * 1024;

// "image/png" for bytes beginning 89 50 4E 47, "image/jpeg" for FF D8; nothing otherwise.
std::optional<std::string_view> picture_type(std::string_view bytes);

ServiceResult<json::Value> get_profile(ConnectClient& client);
// A website that is empty or begins "https://" without line breaks, an about of at most 300
// characters; otherwise code "profile" and nothing is sent.
ServiceResult<json::Value> update_profile(ConnectClient& client, std::string_view display_name,
                                          std::string_view website, std::string_view about);
// The kind is exactly "logo" or "banner"; the file a PNG or JPEG within the kind's limit.
ServiceResult<json::Value> upload_profile_art(ConnectClient& client, std::string_view kind,
                                              const std::filesystem::path& file);
ServiceResult<json::Value> remove_profile_art(ConnectClient& client, std::string_view kind);
ServiceResult<json::Value> get_agreement(ConnectClient& client);
ServiceResult<json::Value> accept_agreement(ConnectClient& client, std::string_view version);
ServiceResult<json::Value> get_listings(ConnectClient& client);
ServiceResult<json::Value> get_submissions(ConnectClient& client);
ServiceResult<json::Value> edit_listing(ConnectClient& client, std::string_view listing_id,
                                        std::string_view summary, std::string_view description,
                                        const std::vector<std::string>& tags);
ServiceResult<json::Value> remove_listing(ConnectClient& client, std::string_view listing_id,
                                          std::string_view reason);
ServiceResult<json::Value> cancel_listing_request(ConnectClient& client,
                                                  std::string_view request_id);
// "beta" is sent only when given.
ServiceResult<json::Value> update_submission_details(ConnectClient& client,
                                                     std::string_view submission_id,
                                                     std::string_view summary,
                                                     std::string_view description,
                                                     const std::vector<std::string>& tags,
                                                     std::optional<bool> beta);
ServiceResult<json::Value> withdraw_submission(ConnectClient& client,
                                               std::string_view submission_id);

}  // namespace tandra::connect
