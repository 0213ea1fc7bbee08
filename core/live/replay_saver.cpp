#include "live/replay_saver.h"

#include "live/replay_control.h"

namespace tandra::live {

namespace {

// The clip's name as the replay buffer's save options write it.
json::Value name_option(const ShotName& name) {
    if (const auto* pattern = std::get_if<ShotNamePattern>(&name)) {
        return json::Value(json::Object{{"pattern", json::Value(pattern->pattern)}});
    }
    return json::Value(std::holds_alternative<ShotNameRandom>(name) ? "random" : "date");
}

}  // namespace

Result<std::string> ReplaySaverHandle::save(const std::optional<std::string>& folder,
                                            const ShotName& name) const {
    const std::shared_ptr<clock::ClockShared> shared = clock_.lock();
    if (!shared) {
        return fail("the preview closed");
    }
    json::Object options{{"name", name_option(name)}};
    if (folder && !folder->empty()) {
        options["folder"] = json::Value(*folder);
    }
    const json::Value saved = replay_save(*shared, json::Value(std::move(options)));
    if (const json::Value* path = saved.find("path"); path != nullptr && path->if_string()) {
        return *path->if_string();
    }
    const json::Value* error = saved.find("error");
    return fail(error != nullptr && error->if_string() ? *error->if_string()
                                                       : std::string("the clip wasn't saved"));
}

}  // namespace tandra::live
