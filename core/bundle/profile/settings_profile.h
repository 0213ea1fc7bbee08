#pragma once
// A settings profile: the canvases, the settings under the portable groups and the dock layout,
// never a secret. Settings are cleaned of keys that name secrets and of credentials inside
// addresses; a profile read back is cleaned the same way; the changes it would make are told in
// one line each.

#include <expected>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bundle/package/package_error.h"
#include "bundle/package/package_writer.h"
#include "bundle/records/documents/profile.h"
#include "json/value.h"
#include "model/state/model_state.h"

namespace tandra::bundle {

inline constexpr std::string_view profile_prefixes[] = {"audio/", "canvas/", "destinations/"};

// From the key's last segment after "/" or ".", lower-cased, spaces and "-" as "_".
bool is_secret_setting_key(std::string_view key);

// The lines of a settings text ("key=value" each, split at line feeds) without those whose key,
// the text before the first "=", names a secret; the kept lines in order, each ended by a line feed.
std::string settings_lines_without_secrets(std::string_view text);

// The texts of `a` that equal no text of `b` (byte for byte), in order.
std::vector<std::string> names_not_in(const std::vector<std::string>& a, const std::vector<std::string>& b);

// A copy, without the top-level "geometry" member of an object.
json::Value layout_without_geometry(const json::Value& layout);

// Removes secrets inside the value, appending the path of each to `scrubbed`.
void scrub_value(json::Value& value, const std::string& path, std::vector<std::string>& scrubbed);

struct CleanedSettings {
    std::map<std::string, json::Value> settings;
    std::vector<std::string> scrubbed;
};
// No prefixes: every key that is not local or secret is kept.
CleanedSettings clean_profile_settings(const std::map<std::string, json::Value>& settings,
                                       std::span<const std::string_view> prefixes);

// The open collection's canvases as a profile lists them.
std::vector<json::Value> profile_canvases(const ModelState& state);

json::Value profile_to_json(const Profile& profile);

std::expected<WrittenPackage, PackageError> write_profile_package(const Profile& profile,
                                                                  const std::filesystem::path& path,
                                                                  const std::string& name,
                                                                  std::optional<std::string> description,
                                                                  std::vector<std::string> secrets);

std::expected<Profile, PackageError> read_profile_json(const json::Value& value);
std::expected<Profile, PackageError> read_profile_bundle(const std::filesystem::path& path);

json::Value decode_json_text_setting(const json::Value& value);
std::string describe_setting_value(const json::Value* value);

std::vector<std::string> profile_changes(const Profile& current, const Profile& incoming);

}  // namespace tandra::bundle
