#pragma once
// What going live to Orbisk asks of the streaming service: the admission that says where this
// account publishes (over Quillet or over WHIP), the stream's title and category, a fresh publish
// target when the link reconnects, and the stream-end notice after a start that failed once
// admitted.

#include <memory>
#include <optional>
#include <string>

#include "json/value.h"
#include "net/service_calls/pending_end_calls.h"
#include "net/service_calls/service_client.h"
#include "quillet/golive/publish_target.h"
#include "quillet/golive/quillet_output.h"
#include "quillet/golive/quillet_request.h"

namespace tandra::quillet {

struct QuilletAdmission {
    std::string publish_url;
    std::string broadcast_path;
    std::optional<std::string> ingest_origin{};  // not used here
    friend bool operator==(const QuilletAdmission&, const QuilletAdmission&) = default;
};

inline constexpr const char* admission_refused_text =
    "Orbisk isn't letting this account go live right now.";
inline constexpr const char* no_publish_address_text =
    "couldn't reach Orbisk: Orbisk didn't say where to publish";

// The two admissions POST {} to their path. An answer 401, 403, 409 or 422 is a refusal (the
// service's message, else `admission_refused_text`), as is a 2xx answer whose "allowed" is false
// (its "reason", else its "message", when that is a text; else `admission_refused_text`).
// POST "/streams/admission-quillet": an answer without "publishUrl" and "broadcastPath" texts
// that aren't empty is `no_publish_address_text`; "ingestOrigin" is kept when it isn't empty.
orbisk::ServiceResult<QuilletAdmission> request_quillet_admission(orbisk::ServiceClient& client);
// POST "/streams/admission-whip": the WHIP endpoint's address, the answer's "whipUrl"; without
// one that isn't empty, `no_publish_address_text`.
orbisk::ServiceResult<std::string> whip_admission(orbisk::ServiceClient& client);

// PUT "/users/me/stream-info" with {"category","title"} as given.
orbisk::ServiceResult<void> set_stream_title(orbisk::ServiceClient& client, const StreamTitle& title);

// A new admission's target: kind 0 for a refusal, 1 for every other failure.
PublishTargetSource readmit_publish_target(std::shared_ptr<orbisk::ServiceClient> client);

// {"error": message}; with a client it first starts the stream-end notice on a thread of its own
// ("tandra-orbisk-end", counted among the pending end calls), whose outcome is dropped.
json::Value fail_with_end_notice(const std::shared_ptr<orbisk::ServiceClient>& client,
                                 const std::string& message,
                                 PendingEndCalls& pending = pending_end_calls());

}  // namespace tandra::quillet
