#include "model/collection/saver.h"

#include <optional>
#include <vector>

#include "model/collection/collection_storage.h"

namespace tandra {
namespace {

// The save when the model ends, unless the file already holds the published state.
void final_save(const SaverLinks& links, uint64_t last_saved_rev) {
    const auto snapshot = links.snapshots->load();
    if (snapshot && snapshot->rev != last_saved_rev) {
        save_collection(links.folder, *links.subscribers, *snapshot);
    }
}

}  // namespace

bool save_collection(const std::filesystem::path& folder, ModelSubscribers& subscribers,
                     const ModelState& state) {
    auto written = write_collection(folder, state);
    if (written) {
        return true;
    }
    notify_subscribers(subscribers, CoreSaveFailed{collection_file_error_text(written.error())},
                       state.rev);
    return false;
}

void saver_loop(SaverLinks links) {
    const Clock& clock = *links.clock;
    std::optional<std::chrono::nanoseconds> pending;  // when the last change came
    uint64_t last_saved_rev = links.last_saved_rev;
    std::chrono::nanoseconds last_autosave = clock.monotonic_ns();
    std::vector<std::filesystem::path> own_autosaves;

    for (;;) {
        auto wait = links.timing.idle;
        if (pending) {
            const auto passed = std::chrono::duration_cast<std::chrono::milliseconds>(
                clock.monotonic_ns() - *pending);
            wait = std::max(std::chrono::milliseconds{0}, links.timing.quiet - passed);
        }
        auto ready = select_recv(wait, links.changed, links.stop, links.save_now);
        if (ready) {
            switch (ready->index()) {
                case 0:
                    if (std::get<0>(*ready)) {
                        pending = clock.monotonic_ns();  // every change restarts the quiet time
                        continue;
                    }
                    final_save(links, last_saved_rev);  // the model thread is gone
                    return;
                case 1:
                    final_save(links, last_saved_rev);
                    return;
                default: {
                    auto& request = std::get<2>(*ready);
                    if (!request) {
                        continue;  // the handle keeps its sender while the saver runs
                    }
                    bool current = true;
                    const auto snapshot = links.snapshots->load();
                    if (snapshot && snapshot->rev != last_saved_rev) {
                        current = save_collection(links.folder, *links.subscribers, *snapshot);
                        if (current) {
                            last_saved_rev = snapshot->rev;
                        }
                    }
                    if (current) {
                        pending.reset();
                    }
                    (void)request->answer.try_send(current);
                    continue;
                }
            }
        }
        // The wait ran out.
        if (!pending) {
            continue;
        }
        pending.reset();
        const auto snapshot = links.snapshots->load();
        if (!snapshot) {
            continue;
        }
        if (save_collection(links.folder, *links.subscribers, *snapshot)) {
            last_saved_rev = snapshot->rev;
        }
        if (clock.monotonic_ns() - last_autosave >= links.timing.autosave_spacing) {
            (void)write_autosave(links.folder, *snapshot, own_autosaves);  // a failed autosave is silent
            last_autosave = clock.monotonic_ns();
        }
    }
}

}  // namespace tandra
