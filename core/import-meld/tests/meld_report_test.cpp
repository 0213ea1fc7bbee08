// The report of a Meld import as the user reads it, the counts of what needs attention and the
// one line that sums them up.

#include <gtest/gtest.h>

#include <string>

#include "import-meld/meld_report.h"

namespace tandra::meld {
namespace {

TEST(MeldImportReportText, NothingToSayBeyondTheCountsIsThreeLines) {
    MeldImportReport report;
    report.name = "Show";
    report.width = 1920;
    report.height = 1080;
    EXPECT_EQ(meld_import_report_text(report),
              "Imported \"Show\" from Meld (1920 \u00d7 1080)\n"
              "  0 scenes, 0 layers\n"
              "  Layers brought across: 0 ()\n");
}

TEST(MeldImportReportText, EveryListHasItsLineInOrder) {
    MeldImportReport report;
    report.name = "Friday \"live\"";
    report.width = 1280;
    report.height = 720;
    report.scenes = 3;
    report.layers = 7;
    report.groups = {"Panel", "Panel (2)"};
    report.layer_kinds = {{"Text", 2}, {"Browser", 1}, {"Group", 2}, {"layer", 1}};
    report.pick_device = {"Cam", "Mic"};
    report.placeholders = {{"Window capture", {"Win", "Win \"2\""}}, {"layer", {"Odd"}}, {"Audio", {"A"}}};
    report.missing_files = {{"Logo", "/media/logo.png"}};
    report.renamed = {{"scene", "Intro", "Intro (2)"}, {"audio track", "Track", "Track (2)"}};
    report.effects = {{"Gaussian Blur", 2}, {"Chroma Key", 1}};
    report.audio = {"\"Mic\" heard in all 3 scenes", "\"Music\" heard in 1 of 3 scenes"};
    report.transitions = {"scene transition: cut, 300 ms"};
    report.in_part = {"one", "two"};
    report.not_brought = {"three"};
    report.problems = {"p1", "p2"};
    EXPECT_EQ(meld_import_report_text(report),
              "Imported \"Friday \"live\"\" from Meld (1280 \u00d7 720)\n"
              "  3 scenes, 7 layers\n"
              "  2 Meld groups became nested scenes (listed under \"Groups from Meld\")\n"
              "  Layers brought across: 6 (1 Browser, 2 Group, 2 Text, 1 layer)\n"
              "  Pick the device in the Inspector (Meld's device choice is its own): \"Cam\", \"Mic\"\n"
              "  Placeholder (Meld Audio, kept with its settings): \"A\"\n"
              "  Placeholder (Meld Window capture, kept with its settings): \"Win\", \"Win \"2\"\"\n"
              "  Placeholder (Meld layer, kept with its settings): \"Odd\"\n"
              "  Files not found on this computer: 1\n"
              "    \"Logo\": /media/logo.png\n"
              "  2 renamed (Meld lets layers share a name; Studio's names are unique):\n"
              "    scene \"Intro\" \u2192 \"Intro (2)\"\n"
              "    audio track \"Track\" \u2192 \"Track (2)\"\n"
              "  Effects imported: 3 (1 Chroma Key, 2 Gaussian Blur)\n"
              "  Audio: \"Mic\" heard in all 3 scenes\n"
              "  Audio: \"Music\" heard in 1 of 3 scenes\n"
              "  Transitions: scene transition: cut, 300 ms\n"
              "  Brought over in part: 2\n"
              "    one\n"
              "    two\n"
              "  Couldn't bring over: 1\n"
              "    three\n"
              "  Problem: p1\n"
              "  Problem: p2\n");
    report.groups = {"Panel"};
    EXPECT_NE(meld_import_report_text(report).find(
                  "\n  1 Meld group became a nested scene (listed under \"Groups from Meld\")\n"),
              std::string::npos);
    EXPECT_EQ(meld_attention_counts(report), (MeldAttention{2, 2, 4, 1, 1}));
}

TEST(MeldImportSummary, EachCountGivesItsSentenceInTheFixedOrder) {
    struct Case {
        MeldAttention counts;
        std::string_view summary;
    };
    for (const Case& c : {
             Case{{}, ""},
             Case{{0, 0, 0, 1, 0}, "1 file isn't on this computer."},
             Case{{0, 2, 0, 0, 1},
                  "2 cameras, captures and microphones need their device picked in the Inspector. "
                  "1 thing couldn't come over."},
             Case{{1000, 0, 0, 0, 0}, "1000 names were made unique (Meld lets layers share a name)."},
             Case{{1, 1, 1, 2, 3},
                  "1 camera, capture or microphone needs its device picked in the Inspector. "
                  "1 name was made unique (Meld lets layers share a name). 1 layer is a Meld type "
                  "Studio doesn't have yet (kept as a placeholder). 2 files aren't on this "
                  "computer. 3 things couldn't come over."},
             Case{{0, 0, 5, 0, 0},
                  "5 layers are Meld types Studio doesn't have yet (kept as placeholders)."},
         }) {
        EXPECT_EQ(meld_import_summary(c.counts), c.summary);
    }
}

}  // namespace
}  // namespace tandra::meld
