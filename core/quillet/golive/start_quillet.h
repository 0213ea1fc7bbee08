#pragma once
// Going live to Orbisk over Quillet from the live control: where to publish (a test ingest named
// in the environment, else the admission of the signed-in service client), the title and
// category, the quality ladder in one encode, one sound feed per stem of the viewer mix, the
// Quillet output, and the destination on the live list with the reply that tells the front end
// what went on air. A start that fails once admitted tells the service the stream has ended.

#include <functional>
#include <memory>

#include "json/value.h"
#include "net/service_calls/service_client.h"
#include "live/live_control.h"
#include "live/program_services.h"
#include "quillet/golive/publish_target.h"
#include "quillet/thumbnail/thumbnail_upload.h"

namespace tandra::quillet {

// The signed-in streaming service's client; none while nobody is signed in.
using ServiceClientSource = std::function<std::shared_ptr<orbisk::ServiceClient>()>;
// The process's source, set where the service's sign-in is kept; empty: nobody is signed in.
ServiceClientSource& quillet_service_source();

// What the stream thumbnails of the signed-in service are uploaded with; none: a stream through
// the service takes no thumbnails. A test ingest's thumbnails are taken and dropped.
using ThumbnailServiceSource = std::function<std::shared_ptr<const ThumbnailService>()>;
ThumbnailServiceSource& quillet_thumbnail_source();

// Whether a destination to Orbisk is on the live list, over either protocol.
bool orbisk_live(live::LiveControl& live);

// A destination of kind "orbisk" whose "protocol" is "quillet".
bool is_quillet_destination(const json::Value& destination);

// The reply: the on-air object of `quillet_on_air_reply`, or {"error": text}. Blocks until the
// stream is live or has failed (at most the live control's settle bound).
json::Value start_quillet_destination(live::LiveControl& live, const live::ProgramServices& services,
                                      const json::Value& destination, bool vertical,
                                      const EnvironmentRead& read = process_environment);

}  // namespace tandra::quillet
