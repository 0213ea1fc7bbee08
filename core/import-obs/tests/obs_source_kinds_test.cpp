// Every OBS source kind the import knows, and what stands for it here; any other kind is kept
// as a placeholder of its own.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import-obs/sources/obs_source_kinds.h"

namespace tandra {
namespace {

TEST(ObsSourceKinds, EachKindHasItsStudioTypeAndOthersArePlaceholders) {
    struct Row {
        std::vector<std::string> kinds;
        std::string type_id;
    };
    const Row rows[] = {
        {{"image_source"}, "tandra.image"},
        {{"color_source", "gradient_source"}, "tandra.color"},
        {{"text_gdiplus", "text_ft2_source"}, "tandra.text"},
        {{"slideshow", "slideshow_v2"}, "tandra.slideshow"},
        {{"ffmpeg_source", "vlc_source"}, "tandra.media"},
        {{"browser_source"}, "tandra.browser"},
        {{"dshow_input", "v4l2_input", "av_capture_input", "macos-avcapture",
          "macos-avcapture-fast"},
         "tandra.camera"},
        {{"monitor_capture", "display_capture", "screen_capture", "xshm_input",
          "pipewire-screen-capture-source", "pipewire-desktop-capture-source"},
         "tandra.display_capture"},
        {{"window_capture", "xcomposite_input", "pipewire-window-capture-source"},
         "tandra.window_capture"},
        {{"game_capture", "vkcapture-source"}, "tandra.game_capture"},
        {{"wasapi_input_capture", "pulse_input_capture", "coreaudio_input_capture"},
         "tandra.audio_input"},
        {{"wasapi_output_capture", "wasapi_process_output_capture", "pulse_output_capture",
          "coreaudio_output_capture"},
         "tandra.audio_output"},
        {{"ndi_source"}, "tandra.ndi"},
        {{"spout_capture"}, "tandra.spout"},
        {{"source-clone", "streamfx-source-mirror"}, "tandra.mirror"},
        {{"input-overlay", "input_overlay"}, "tandra.input_overlay"},
        {{"phandasm_waveform_source"}, "tandra.visualizer"},
        {{"source_switcher"}, "tandra.switcher"},
    };
    for (const Row& row : rows) {
        for (const std::string& kind : row.kinds) {
            const ObsKind mapped = studio_type_for_obs_kind(kind);
            EXPECT_EQ(mapped.type_id, row.type_id) << kind;
            EXPECT_NE(mapped.status, ObsKindStatus::placeholder) << kind;
        }
    }
    // Matched whole and exactly: letter case, a version suffix or spaces make another kind.
    for (const std::string kind : {"", "Image_Source", "image_source ", "image_source_v2",
                                   "browser_source2", "scene", "zz_plugin_source"}) {
        const ObsKind mapped = studio_type_for_obs_kind(kind);
        EXPECT_EQ(mapped.type_id, "obs." + kind) << kind;
        EXPECT_EQ(mapped.status, ObsKindStatus::placeholder) << kind;
        EXPECT_EQ(mapped.settings, ObsSettingsForm::scrubbed) << kind;
    }
}

}  // namespace
}  // namespace tandra
