#pragma once
// The permissions a plug-in may ask for in its plugin.json, in the plain words the studio shows
// for each, which of them reach outside the studio or act on the stream (a reviewer confirms each
// of those), and the sentence that sums up what a plug-in asks for.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tandra::bundle {

struct PermissionInfo {
    std::string id;     // as the plug-in wrote it
    std::string words;  // completes "This plugin can ..."
    bool sensitive = false;

    friend bool operator==(const PermissionInfo&, const PermissionInfo&) = default;
};

// The permission an id names, or nothing for an id the studio does not know. Ids match byte for
// byte; "network:" takes a list of host names, "filesystem:" one of four folder words.
std::optional<PermissionInfo> describe_permission(std::string_view id);

// Of every known id, in the order given (an id given twice twice); unknown ids are skipped.
std::vector<PermissionInfo> describe_permissions(std::span<const std::string> ids);
std::vector<std::string> permission_words(std::span<const std::string> ids);
std::vector<std::string> unknown_permissions(std::span<const std::string> ids);
// "\"x\" isn't a permission Studio knows", one per unknown id.
std::vector<std::string> unknown_permission_messages(std::span<const std::string> ids);

// "This plugin can use your camera, capture your screen and connect to any address on the
// internet." or "This plugin asks for no permissions."
std::string permission_sentence(std::string_view kind_word, std::span<const std::string> ids);

}  // namespace tandra::bundle
