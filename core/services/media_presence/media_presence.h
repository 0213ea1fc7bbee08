#pragma once
// Whether a media source has sound, told by its files: every media source whose sound is still
// unknown has its file list probed once per thread (at most 40 files, folders and links passed
// over uncounted); a file with a sound stream makes it "present", else the first silent file's
// description makes it "detected_silent". A list no file of which could be probed records
// nothing and is not probed again until it changes.

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/thread.h"
#include "base/uuid.h"
#include "model/collection/model_handle.h"
#include "model/commands/commands_audio.h"
#include "model/edit/transactions/event_subscription.h"
#include "model/state/model_state.h"

namespace tandra {

inline constexpr size_t media_presence_probe_limit = 40;

// One file's probe: whether it has a sound stream, and how it reads when it has none.
struct FileSound {
    bool has_audio = false;
    std::string description;  // "no video or audio", "video only, 64×48 MPEG4"
};

struct MediaPresenceProbes {
    // Whether to probe the path: false where it can't be read, or is a folder or a link.
    std::function<bool(const std::string& path)> probe_path;
    // None when the file can't be probed.
    std::function<std::optional<FileSound>(const std::string& path)> probe_file;
};

// The file system and FFmpeg's probe.
MediaPresenceProbes system_media_presence_probes();

// The source's files: its "files" entries, else its single "file".
std::vector<std::string> media_source_files(const Source& source);

// The presence the list gives; none when no file could be probed.
std::optional<AudioPresence> probe_file_list(const std::vector<std::string>& paths,
                                             const MediaPresenceProbes& probes);

class MediaPresenceScan {
  public:
    // The commands one scan of the collection gives, for the media sources of unknown sound
    // whose file list was not probed before, in the order of the collection's sources.
    std::vector<commands::SetAudioPresence> scan(const ModelState& state,
                                                 const MediaPresenceProbes& probes);

  private:
    std::set<std::pair<Uuid, std::string>> probed_;  // a source's id and its files, one a line
};

// "tandra-media-probe": a scan at the start and after every notice, each command applied as a
// "Media probe" edit of the system; ends when the model ends.
NamedThread start_media_presence_probe(EventSubscription notices, ModelClient client,
                                       MediaPresenceProbes probes = system_media_presence_probes());

}  // namespace tandra
