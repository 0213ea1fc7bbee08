#pragma once
// What a paired device may do: each catalog method needs one of four scopes ("control", "chat",
// "broadcast", "manage"), and a device's access is a list of scopes, named by a preset when it
// is one of the usual lists.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandra::control {

// The scope the method needs; none for a name that is not a catalog method.
std::optional<std::string_view> scope_of_method(std::string_view method);
// "control", "chat", "broadcast", "manage": the canonical order.
std::vector<std::string> all_scopes();
// The known scopes of the list, each once, in canonical order.
std::vector<std::string> normalize_scopes(const std::vector<std::string>& scopes);
// "view" (none), "control", "moderate" (chat), "full" (all four); none for any other word.
std::optional<std::vector<std::string>> scopes_of_preset(std::string_view preset);
// The preset the list is; "custom" for any other list.
std::string preset_of_scopes(const std::vector<std::string>& scopes);

}  // namespace tandra::control
