#include "services/media_presence/media_presence.h"

#include <sys/stat.h>

#include <cstdio>
#include <utility>

#include "base/joined.h"
#include "media/probe/media_probe.h"
#include "model/commands/command.h"
#include "model/edit/transactions/edit_transaction.h"
#include "model/records/values/property_bag.h"
#include "render/sources/slideshows/slideshow.h"

namespace tandra {

MediaPresenceProbes system_media_presence_probes() {
    return {[](const std::string& path) {
                struct stat seen {};
                // Not followed: a link is passed over like a folder.
                return ::lstat(path.c_str(), &seen) == 0 && !S_ISDIR(seen.st_mode) &&
                       !S_ISLNK(seen.st_mode);
            },
            [](const std::string& path) -> std::optional<FileSound> {
                std::expected<MediaProbe, open_failures::Failed> probed = probe_media(path);
                if (!probed) {
                    return std::nullopt;
                }
                return FileSound{!probed->audio.empty(), media_summary(*probed)};
            }};
}

std::vector<std::string> media_source_files(const Source& source) {
    std::vector<std::string> listed = render::slideshow_file_entries(source.props);
    if (!listed.empty()) {
        return listed;
    }
    if (const auto* file = property_if<ValueKind::path>(source.props, "file");
        file && !file->text.empty()) {
        return {file->text};
    }
    return {};
}

std::optional<AudioPresence> probe_file_list(const std::vector<std::string>& paths,
                                             const MediaPresenceProbes& probes) {
    size_t probed = 0;
    bool any_read = false;
    std::optional<std::string> description;
    for (const std::string& path : paths) {
        if (probed == media_presence_probe_limit) {
            break;
        }
        if (!probes.probe_path(path)) {
            continue;
        }
        ++probed;
        std::optional<FileSound> sound = probes.probe_file(path);
        if (!sound) {
            continue;
        }
        if (sound->has_audio) {
            return AudioPresence{audio_presences::Present{}};
        }
        any_read = true;
        if (!description) {
            description = std::move(sound->description);
        }
    }
    if (!any_read) {
        return std::nullopt;
    }
    return AudioPresence{audio_presences::DetectedSilent{description.value_or("")}};
}

std::vector<commands::SetAudioPresence> MediaPresenceScan::scan(const ModelState& state,
                                                                const MediaPresenceProbes& probes) {
    std::vector<commands::SetAudioPresence> found;
    for (const auto& [id, source] : state.sources) {
        if (source->type_id != "tandra.media" ||
            !std::holds_alternative<audio_presences::Unknown>(source->audio_presence)) {
            continue;
        }
        const std::vector<std::string> paths = media_source_files(*source);
        if (paths.empty() || !probed_.emplace(id, joined(paths, "\n")).second) {
            continue;
        }
        if (std::optional<AudioPresence> presence = probe_file_list(paths, probes)) {
            found.push_back({id, std::move(*presence)});
        }
    }
    return found;
}

NamedThread start_media_presence_probe(EventSubscription notices, ModelClient client,
                                       MediaPresenceProbes probes) {
    return NamedThread(
        "tandra-media-probe",
        [](EventSubscription notices, ModelClient client, MediaPresenceProbes probes) {
            MediaPresenceScan scan;
            do {
                const std::shared_ptr<const ModelState> state = client_snapshot(client);
                if (!state) {
                    continue;
                }
                for (commands::SetAudioPresence& found : scan.scan(*state, probes)) {
                    // A refused command is neither tried again nor reported.
                    (void)apply_and_wait(client, Transaction{"Media probe", origins::System{},
                                                             {Command{std::move(found)}}, {}});
                }
            } while (notices.recv());
        },
        std::move(notices), std::move(client), std::move(probes));
}

}  // namespace tandra
