#pragma once
// Preparing a theme, preset or plug-in file for the gallery before it is sent: the file checked
// against the gallery's local rules, copied into a private folder, proved as a signed package,
// re-signed with the developer's own key and checked as the gallery checks it. A passing report
// keeps the signed copy in the client under a random prepared id; the submit step sends exactly
// that copy. Nothing here talks to the service.

#include <filesystem>
#include <optional>
#include <string>

#include "answers/parsed/gallery_draft.h"
#include "answers/replies/package_check.h"
#include "connect/client.h"
#include "connect/service_error.h"
#include "json/value.h"

namespace tandra::connect {

// What follows the last "." of the path's last component, ASCII letters lowered; none for a
// component without a ".", whose only "." leads it, "..", an empty or ill-formed extension.
std::optional<std::string> submission_extension(const std::filesystem::path& path);

// The item every prepared report ends with: the review machine's scan is still to come.
CheckResult scanner_check();

// {"prepared", "sha256", "report", "key": {"public_key", "fingerprint"}, "passed"}, or the first
// rule the draft breaks. The file is kept only when the report passed with nothing pending.
ServiceResult<json::Value> prepare_submission(ConnectClient& client, Draft draft);

}  // namespace tandra::connect
