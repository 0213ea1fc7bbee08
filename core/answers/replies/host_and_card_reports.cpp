// The value builders of the plug-in host status and the card usage, caption and release records.
#include <string>
#include <utility>

#include "answers/replies/card_usage_records.h"
#include "answers/replies/plugin_host_status.h"
#include "answers/replies/written_document.h"

namespace tandra {

json::Value plugin_host_phase_to_json(const PluginHostPhase& phase) {
    return written_document(phase, "a plug-in host phase");
}
json::Value plugin_host_status_to_json(const PluginHostStatus& status) {
    return written_document(status, "a plug-in host status");
}
json::Value card_usages_to_json(const std::vector<CardUsage>& cards) {
    return written_document(cards, "a card usage list");
}
json::Value caption_outcome_to_json(const CaptionOutcome& outcome) {
    return written_document(outcome, "a caption outcome");
}
json::Value release_records_to_json(const std::vector<ReleaseRecord>& releases) {
    return written_document(releases, "a release list");
}

}  // namespace tandra
