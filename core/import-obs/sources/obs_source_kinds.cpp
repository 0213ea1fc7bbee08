#include "import-obs/sources/obs_source_kinds.h"

#include <array>
#include <utility>

namespace tandra {
namespace {

struct KindRow {
    std::string_view obs_id;
    std::string_view type_id;
    ObsSettingsForm settings;
    bool keeps_obs_id;
};

using enum ObsSettingsForm;

constexpr auto kind_rows = std::to_array<KindRow>({
    {"image_source", "tandra.image", own, false},
    {"slideshow", "tandra.slideshow", own, false},
    {"slideshow_v2", "tandra.slideshow", own, false},
    {"ffmpeg_source", "tandra.media", scrubbed, true},
    {"vlc_source", "tandra.media", scrubbed, true},
    {"color_source", "tandra.color", own, false},
    {"gradient_source", "tandra.color", own, false},
    {"text_gdiplus", "tandra.text", own, false},
    {"text_ft2_source", "tandra.text", own, false},
    {"browser_source", "tandra.browser", scrubbed, true},
    {"ndi_source", "tandra.ndi", raw, true},
    {"spout_capture", "tandra.spout", own, false},
    {"input-overlay", "tandra.input_overlay", raw, false},
    {"input_overlay", "tandra.input_overlay", raw, false},
    {"source_switcher", "tandra.switcher", raw, false},
    {"source-clone", "tandra.mirror", own, false},
    {"streamfx-source-mirror", "tandra.mirror", own, false},
    {"phandasm_waveform_source", "tandra.visualizer", raw, false},
    {"dshow_input", "tandra.camera", scrubbed, true},
    {"v4l2_input", "tandra.camera", scrubbed, true},
    {"macos-avcapture", "tandra.camera", scrubbed, true},
    {"macos-avcapture-fast", "tandra.camera", scrubbed, true},
    {"av_capture_input", "tandra.camera", scrubbed, true},
    {"window_capture", "tandra.window_capture", scrubbed, true},
    {"xcomposite_input", "tandra.window_capture", scrubbed, true},
    {"pipewire-window-capture-source", "tandra.window_capture", scrubbed, true},
    {"game_capture", "tandra.game_capture", scrubbed, true},
    {"vkcapture-source", "tandra.game_capture", scrubbed, true},
    {"monitor_capture", "tandra.display_capture", scrubbed, true},
    {"display_capture", "tandra.display_capture", scrubbed, true},
    {"screen_capture", "tandra.display_capture", scrubbed, true},
    {"xshm_input", "tandra.display_capture", scrubbed, true},
    {"pipewire-screen-capture-source", "tandra.display_capture", scrubbed, true},
    {"pipewire-desktop-capture-source", "tandra.display_capture", scrubbed, true},
    {"wasapi_input_capture", "tandra.audio_input", scrubbed, true},
    {"pulse_input_capture", "tandra.audio_input", scrubbed, true},
    {"coreaudio_input_capture", "tandra.audio_input", scrubbed, true},
    {"wasapi_output_capture", "tandra.audio_output", scrubbed, true},
    {"pulse_output_capture", "tandra.audio_output", scrubbed, true},
    {"coreaudio_output_capture", "tandra.audio_output", scrubbed, true},
    {"wasapi_process_output_capture", "tandra.audio_output", scrubbed, true},
});

}  // namespace

ObsKind studio_type_for_obs_kind(std::string_view obs_id) {
    for (const KindRow& row : kind_rows) {
        if (row.obs_id == obs_id) {
            return ObsKind{std::string(row.type_id), ObsKindStatus::shown, row.settings,
                           row.keeps_obs_id};
        }
    }
    return ObsKind{"obs." + std::string(obs_id), ObsKindStatus::placeholder,
                   ObsSettingsForm::scrubbed, true};
}

}  // namespace tandra
