// The import report's text and the summary of what needs the user's attention.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import-obs/import_report.h"

namespace tandra {
namespace {

TEST(ImportReportText, NameAndCanvasAloneGiveThreeLines) {
    ImportReport report;
    report.name = "Show";
    report.canvas_width = 1920;
    report.canvas_height = 1080;
    EXPECT_EQ(write_import_report(report),
              "Imported \"Show\" (1920 \u00d7 1080)\n"
              "  0 scenes, 0 layers\n"
              "  Shown now: 0 sources ()\n");
}

TEST(ImportReportText, LaterSectionsStandInTheirOrderWithTheirSeparators) {
    ImportReport report;
    report.name = "All";
    report.canvas_width = 1920;
    report.canvas_height = 1080;
    report.notes = {"Desktop Audio (global audio) \u2192 added to all 2 scenes"};
    report.locked_volumes = {"Music", "Mic"};
    report.camera_merges = {{"USB Cam", "Cam", {"Cam 2"}, {"Cam 2"}}};
    report.cloned_scenes = {{"Again", "Main"}};
    report.missing_files = {{"Logo", "/a.png"}};
    report.sized_on_connect = {"Cam", "Game"};
    report.filters_imported = {{"gain_filter", 2}, {"zz_filter", 1}};
    report.move_filters_left = {"Main: Zoom", "Main: ?"};
    report.inert_filters = {"\"Tone\" on \"Cam\": why"};
    report.missing_filters = {{"zz_missing", 2}, {"none_filter", 0}};
    report.freeze_on_air = {"held"};
    report.advss_imported = {"A", "B"};
    report.put_backs = {{"A (Revert)", "A"}};
    report.merged_automations = {{{"X", "Y"}, "Both"}};
    report.automation_notes = {"note"};
    report.detect_notes = {"seen"};
    report.duplicate_automations = {{"B", "A"}};
    report.advss_left_count = 1;
    report.advss_left = {"Z"};
    report.speaker_pages = {"Alerts"};
    report.silent_pages = {"Chat"};
    report.transition_notes = {"one", "two"};
    report.transitions_left = {"\"Odd\": why"};
    EXPECT_EQ(
        write_import_report(report),
        "Imported \"All\" (1920 \u00d7 1080)\n"
        "  0 scenes, 0 layers\n"
        "  Shown now: 0 sources ()\n"
        "  Desktop Audio (global audio) \u2192 added to all 2 scenes\n"
        "  Volumes locked in OBS: Music, Mic. Studio locks the whole mixer (Mixer menu \u203a Lock "
        "volumes), turned on\n"
        "  Merged 2 camera sources that used the same USB Cam into one: \"Cam\" (also \"Cam 2\"). "
        "Each layer keeps its own place, size and crop. \"Cam 2\" had its own filters or "
        "settings, which weren't kept: the merged source has \"Cam\"'s.\n"
        "  \"Again\" cloned the scene \"Main\": its layers show that scene, nested\n"
        "  Files not found on this computer: 1\n"
        "  Size known once connected: 2\n"
        "  Filters imported: 3 (2 gain, 1 zz_filter)\n"
        "  Move filters left behind, their layer isn't in that scene: Main: Zoom; Main: ?\n"
        "  Filters that do nothing in Studio, left out: 1\n"
        "    \"Tone\" on \"Cam\": why\n"
        "  Filters Studio doesn't have yet, not imported: 2 (0 none_filter, 2 zz_missing); import "
        "again once they land\n"
        "  Freeze when this scene comes on air: held\n"
        "  Automations imported from AdvSS: 2 (A, B)\n"
        "  \"A (Revert)\" became the put-back of \"A\"\n"
        "  \"X\" and \"Y\" became one automation: \"Both\"\n"
        "  Automations: note\n"
        "  Duvuva Zizovu: seen\n"
        "  \"B\" does exactly what \"A\" does; both were kept\n"
        "  AdvSS macros not imported yet (their triggers or actions aren't in Studio yet): 1; "
        "import again once they land\n"
        "    Z\n"
        "  Web pages OBS played to your speakers (\"Control audio via OBS\" off): 1 (Alerts). In "
        "Studio a page's sound never plays to your speakers by itself; these are on the mixer "
        "with their own slider and on your stream. Turn on monitoring for one to hear it "
        "yourself\n"
        "  Web pages OBS played to your speakers that look silent, now picture only: 1 (Chat). If "
        "one makes sound, untick \"No audio\" in its Inspector to put it on the mixer\n"
        "  Transitions: one; two\n"
        "  Transition not imported: \"Odd\": why\n");
    // Counts of zero write no section; names without a count are not listed.
    ImportReport quiet;
    quiet.missing_filters = {{"zz", 0}};
    quiet.advss_left = {"Z"};
    quiet.pending_kinds = {{"game_capture", 0}};
    EXPECT_EQ(write_import_report(quiet).find("not imported"), std::string::npos);
    EXPECT_EQ(write_import_report(quiet).find("shown once"), std::string::npos);
}

TEST(ImportReportText, ListsAndCountsInTheirOrder) {
    ImportReport report;
    report.name = "Night";
    report.canvas_width = 1280;
    report.canvas_height = 720;
    report.scene_count = 2;
    report.layer_count = 5;
    report.dividers = {{"---- Cams ----", "Cams"}, {"=====", ""}};
    report.groups = {"Cams"};
    report.shown_now = {{"spout_capture", 1}, {"image_source", 2}};
    report.pending_kinds = {{"game_capture", 1}};
    report.placeholders = {{"zz_source", {"A", "B"}}};
    report.missing_files = {{"Logo", "/a.png"}, {"Intro", "/b.mp4"}};
    report.name_changes = {{"scene", "Main", "Main (2)"}};
    report.refresh_pages = {"Alerts", "Chat"};
    report.secret_count = 3;
    report.problems = {"scene \"X\": the name is taken"};
    EXPECT_EQ(write_import_report(report),
              "Imported \"Night\" (1280 \u00d7 720)\n"
              "  2 scenes, 5 layers\n"
              "  2 empty \"divider\" scenes became dividers:\n"
              "    ---- Cams ----  \u2192  \u2014\u2014Cams\u2014\u2014\n"
              "    =====  \u2192  \u2014\u2014\u2014\u2014\n"
              "  1 OBS groups became nested scenes (listed under \"Groups from OBS\")\n"
              "  Shown now: 3 sources (2 image_source, 1 spout_capture, on Windows)\n"
              "  Imported with their settings, shown once that source type lands: 1 (1 "
              "game_capture)\n"
              "  Placeholder (plugin zz_source): A, B\n"
              "  Files not found on this computer: 2\n"
              "  1 renamed (OBS names are case-sensitive, Studio's aren't; OBS-compatible apps "
              "still use the OBS name):\n"
              "    scene \"Main\" \u2192 \"Main (2)\"\n"
              "  Web pages that refresh when shown (on air): 2 (Alerts, Chat)\n"
              "  Secret-looking values left behind in OBS (tokens, keys, URL queries): 3\n"
              "  Problem: scene \"X\": the name is taken\n");
}

TEST(ImportSummary, SentencesFollowTheirOrderAndNumbers) {
    struct Case {
        ObsAttention counts;
        std::string summary;
    };
    const std::string names2 =
        "2 names were adjusted (OBS names are case-sensitive; your OBS apps still use the "
        "original names).";
    const std::string placeholder1 =
        "1 layer is a plugin source Studio doesn't have yet (kept as a placeholder).";
    for (const Case& c : {
             Case{{}, ""},
             Case{{.missing_files = 1}, "1 file isn't on this computer."},
             Case{{.renamed = 2, .placeholders = 1}, names2 + " " + placeholder1},
             Case{{.placeholders = 5, .pick_capture = 3},
                  "3 captures need you to pick their display or window in the Inspector. 5 "
                  "layers are plugin sources Studio doesn't have yet (kept as placeholders)."},
             Case{{.merged_cameras = 1},
                  "Several OBS sources used the same camera; they're one camera source now, "
                  "shown in each of their scenes."},
             Case{{.missing_files = 18446744073709551615u},
                  "18446744073709551615 files aren't on this computer."},
             Case{{.missing_files = 1000}, "1000 files aren't on this computer."},
         }) {
        EXPECT_EQ(summarize_obs_import(c.counts), c.summary);
    }
}

TEST(ImportReportKinds, EachKindIsOneTextInByteOrder) {
    using Lines = std::vector<std::string>;
    EXPECT_EQ(shown_source_kind_lines({}), Lines{});
    EXPECT_EQ(shown_source_kind_lines({{"spout_capture", 1}, {"image_source", 3},
                                       {"Spout_capture", 2}, {"spout_capture2", 4}}),
              (Lines{"2 Spout_capture", "3 image_source", "1 spout_capture, on Windows",
                     "4 spout_capture2"}));
    EXPECT_EQ(waiting_source_kind_lines({{"game_capture", 4}, {"spout_capture", 1}}),
              (Lines{"4 game_capture", "1 spout_capture"}));
    EXPECT_EQ(missing_filter_kind_lines({{"gain_filter", 0}, {"zz", 2}}),
              (Lines{"0 gain_filter", "2 zz"}));
    EXPECT_EQ(imported_filter_kind_lines({{"scroll_filter", 1}, {"gain_filter", 2}}),
              (Lines{"2 gain", "1 scroll_filter"}));

    // What each imported OBS filter kind became, said in its own words.
    struct Case {
        std::string kind;
        std::string text;
    };
    for (const Case& c : {
             Case{"ndi_filter", "1 NDI\u00ae output (now the source's Send as NDI)"},
             Case{"gain_filter", "1 gain"},
             Case{"crop_filter", "1 crop"},
             Case{"mask_filter", "1 image mask"},
             Case{"color_filter", "1 color correction"},
             Case{"freeze_filter", "1 freeze"},
             Case{"shader_filter", "1 shader"},
             Case{"vintage_filter", "1 sepia or black & white"},
             Case{"ndi_audiofilter", "1 NDI\u00ae audio output (now the source's Send as NDI)"},
             Case{"chroma_key_filter", "1 chroma key"},
             Case{"noise_gate_filter", "1 noise gate"},
             Case{"move_value_filter", "1 Move Value as an automation"},
             Case{"obs_stroke_filter", "1 stroke as an outline"},
             Case{"move_source_filter", "1 Move presets as framings"},
             Case{"streamfx-filter-blur", "1 blur"},
             Case{"noise_suppress_filter", "1 noise suppression"},
             Case{"nv_greenscreen_filter",
                  "1 NVIDIA background removal as Studio's background removal"},
             Case{"streamfx-filter-color-grade", "1 color grading"},
             Case{"Gain_filter", "1 Gain_filter"},
             Case{"gain_filter_v2", "1 gain_filter_v2"},
         }) {
        EXPECT_EQ(imported_filter_kind_lines({{c.kind, 1}}), Lines{c.text}) << c.kind;
    }
}

}  // namespace
}  // namespace tandra
