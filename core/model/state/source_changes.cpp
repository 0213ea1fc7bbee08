#include "model/state/source_changes.h"

namespace tandra {

void SourceChanges::update(const ModelState& state) {
    read_.clear();
    gone_.clear();
    auto before = seen_.begin();
    const auto before_end = seen_.end();
    for (const auto& entry : state.sources) {
        if (before != before_end) {
            // The same map entry: the key and the record are those seen before.
            if (&*before == &entry) {
                ++before;
                continue;
            }
            // Both lists go in key order: the sources gone since are passed over.
            while (before != before_end && before->first < entry.first) {
                gone_.push_back(before->first);
                ++before;
            }
            if (before != before_end && before->first == entry.first) {
                const bool same = before->second == entry.second;
                ++before;
                if (same) {
                    continue;
                }
            }
        }
        read_.emplace_back(entry.first, entry.second);
    }
    for (; before != before_end; ++before) {
        gone_.push_back(before->first);
    }
    seen_ = state.sources;
    ++updates_;
}

}  // namespace tandra
