#include "update/update_notice.h"

namespace tandra::update {

std::string update_deferral_notice(std::string_view activity) {
    std::string doing(activity);
    std::string until(activity);
    if (activity == "live") {
        doing = "live";
        until = "your stream ends";
    } else if (activity == "recording") {
        doing = "recording";
        until = "the recording stops";
    } else if (activity == "replay" || activity == "replay buffer") {
        doing = "keeping a replay buffer";
        until = "the replay buffer stops";
    }
    return "Studio won't update while it's " + doing + "; the update will wait until " + until;
}

}  // namespace tandra::update
