#include "audio/control/kept_levels_watch.h"

#include <utility>

#include "audio/planning/audio_capture_resolution.h"
#include "model/audio/imported_app_audio.h"

namespace tandra {

const std::set<std::string>& KeptLevelsWatch::update(const ModelState& state) {
    std::vector<Seen> now;
    now.reserve(state.sources.size());
    read_last_ = 0;
    bool moved = false;  // a source came, went or changed its answer
    auto before = seen_.begin();
    for (const auto& [id, record] : state.sources) {
        // Both lists go in key order: the sources gone since are passed over.
        while (before != seen_.end() && before->id < id) {
            moved = moved || before->kept;
            ++before;
        }
        if (before != seen_.end() && before->id == id && before->record == record) {
            now.push_back(std::move(*before));
            ++before;
            continue;
        }
        const bool was = before != seen_.end() && before->id == id && before->kept;
        if (before != seen_.end() && before->id == id) {
            ++before;
        }
        ++read_last_;
        const bool kept = ignore_app_volume(*record) && source_captures_application(*record);
        moved = moved || kept != was;
        now.push_back(Seen{id, record, kept});
    }
    for (; before != seen_.end(); ++before) {
        moved = moved || before->kept;
    }
    seen_ = std::move(now);
    if (moved) {
        ids_.clear();
        for (const Seen& seen : seen_) {
            if (seen.kept) {
                ids_.insert(uuid_text(seen.id));
            }
        }
    }
    return ids_;
}

}  // namespace tandra
