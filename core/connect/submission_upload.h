#pragma once
// Sending a prepared file to the gallery at most once per developer account: a note in the
// upload ledger is written before the upload, and a later submit of the same account and digest
// asks the service what became of it instead of sending again. Before the first upload under a
// developer key the service is told of the key's public half.

#include <string>
#include <string_view>

#include "connect/client.h"
#include "connect/service_error.h"
#include "json/value.h"

namespace tandra::connect {

// "connect-upload-<account>-<sha256>".
std::string upload_note_name(std::string_view account, std::string_view sha256);
// "connect-registered-<account>-<public key>".
std::string key_marker_name(std::string_view account, std::string_view public_key);

// {"sha256": digest, "id", "status"}: the last two copied from the submission when they are
// non-empty texts.
json::Value upload_note_summary(const json::Value& submission, std::string_view sha256);

// The first object of `list` whose "sha256" is the text `sha256`, or nullptr.
const json::Value* find_submission_by_sha256(const json::Array& list, std::string_view sha256);

// The multipart body around the file: the fields ("category", "version", "notes", then
// "listed_id" when there is one) and the file part's header, and the closing boundary.
struct MultipartParts {
    std::string head;
    std::string tail;
};
MultipartParts multipart_form_parts(const PreparedSubmission& prepared, std::string_view boundary);

// The submission as the service reports it, or why not.
ServiceResult<json::Value> submit_prepared(ConnectClient& client, std::string_view prepared_id);

}  // namespace tandra::connect
