// The value builders of the plug-in host status and the card usage, caption and release records.
#include <string>
#include <utility>

#include "base/fatal.h"
#include "ffi/replies/card_usage_records.h"
#include "ffi/replies/plugin_host_status.h"
#include "json/record_described.h"
#include "json/record_io.h"

namespace tandra {
namespace {

// Texts and numbers two levels deep: writing them cannot fail.
template <typename T>
json::Value written(const T& value, const char* what) {
    Result<json::Value> out = json::to_document(value);
    if (!out) {
        fatal(std::string("a ") + what + " could not be written: " + out.error().message);
    }
    return std::move(*out);
}

}  // namespace

json::Value plugin_host_phase_to_json(const PluginHostPhase& phase) {
    return written(phase, "plug-in host phase");
}
json::Value plugin_host_status_to_json(const PluginHostStatus& status) {
    return written(status, "plug-in host status");
}
json::Value card_usages_to_json(const std::vector<CardUsage>& cards) {
    return written(cards, "card usage list");
}
json::Value caption_outcome_to_json(const CaptionOutcome& outcome) {
    return written(outcome, "caption outcome");
}
json::Value release_records_to_json(const std::vector<ReleaseRecord>& releases) {
    return written(releases, "release list");
}

}  // namespace tandra
