// Which sources of the open collection already capture what a new source would, and who picks a
// display or window capture's target on this desktop.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "answers/capture_answers.h"
#include "base/unicode.h"
#include "base/uuid.h"
#include "capture/targets/capture_chooser.h"
#include "ffi/core_handle.h"
#include "ffi/entry_guard.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"
#include "json/record_io.h"
#include "model/collection/model_handle.h"
#include "model/devices/capture_overlaps.h"
#include "model/devices/capture_settings.h"
#include "model/records/values/property_bag.h"
#include "model/state/model_state.h"

using namespace tandra;

namespace {

CaptureTargetKind target_kind(std::string_view word) {
    for (CaptureTargetKind kind : {CaptureTargetKind::display, CaptureTargetKind::window,
                                   CaptureTargetKind::game, CaptureTargetKind::device,
                                   CaptureTargetKind::microphone}) {
        if (capture_target_label(kind) == word) {
            return kind;
        }
    }
    return CaptureTargetKind::none;
}

}  // namespace

extern "C" {

char* core_same_capture_sources(TandraCore* core, const char* type_id, const char* settings_json) {
    return guarded_entry("core_same_capture_sources", [&]() -> char* {
        if (core == nullptr || type_id == nullptr || settings_json == nullptr ||
            !is_valid_utf8(type_id) || !is_valid_utf8(settings_json)) {
            return reply_to_c_string("[]");
        }
        // The settings are a source's "values": read as its property bag.
        auto settings = json::read_text<PropertyBag>(
            std::string(R"({"values":)") + settings_json + "}");
        if (!settings) {
            return reply_to_c_string("[]");
        }
        const std::optional<CaptureIdentity> target = capture_identity(type_id, *settings);
        if (!target) {
            return reply_to_c_string("[]");
        }
        std::shared_ptr<const ModelState> snapshot = model_snapshot(*core->model);
        const std::vector<Uuid> same = sources_capturing(*snapshot, type_id, *settings);
        const json::Value entries = same_capture_source_entries(
            same, target_kind(capture_kind_word(*target)),
            [&](const Uuid& id) -> std::optional<SnapshotSource> {
                const std::shared_ptr<const Source>* found = snapshot->sources.find(id);
                if (found == nullptr || *found == nullptr) {
                    return std::nullopt;
                }
                return SnapshotSource{std::string((*found)->name.text()), (*found)->type_id};
            });
        return value_to_c_string(entries);
    });
}

int32_t core_capture_chooser(void) {
    return guarded_entry("core_capture_chooser", [&]() -> int32_t {
        return static_cast<int32_t>(capture::session_capture_chooser());
    });
}

int32_t core_screen_share_mode(void) {
    return core_capture_chooser();
}

uint64_t core_dialog_answer_pending(void) {
    // No capture of this build asks the desktop's dialog: its lists are the studio's own.
    return 0;
}

}  // extern "C"
