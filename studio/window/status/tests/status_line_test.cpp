// The words of the status bar's readouts and of the capture notice.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include "testing/qt_printers.h"
#include "window/status/status_line.h"

namespace tandra {
namespace {

using namespace statusline;

QJsonObject capture(const QString& kind, const QString& name, double fresh, bool starved,
                    bool onProgram = true) {
    return {{"kind", kind},
            {"name", name},
            {"fresh_fps", fresh},
            {"starved", starved},
            {"on_program", onProgram}};
}

TEST(StatusLine, ProcessorPercentagesRoundAndClamp) {
    auto part = [](double cpu) {
        return usageReadout(QJsonObject{{"cpu_percent", cpu}}, -1, 60, {}).text;
    };
    EXPECT_TRUE(part(3.456).contains("CPU 3.5%"));
    EXPECT_TRUE(part(9.96).contains("CPU 10%"));
    EXPECT_TRUE(part(150).contains("CPU 100%"));
    EXPECT_TRUE(part(-3).contains("CPU 0.0%"));
    EXPECT_TRUE(usageReadout({}, -1, 60, {}).text.contains(QStringLiteral("CPU —")));
    EXPECT_EQ(usageReadout({}, -1, 60, {}).text, QStringLiteral("Tandra uses CPU —  ·  GPU —"));
}

TEST(StatusLine, TheStatusTextNamesTheCardWhenUseIsNotReported) {
    const UsageReadout readout = usageReadout(QJsonObject{{"gpu_supported", false}}, -1, 60,
                                              QStringLiteral("GPU: Radeon RX 7800 XT (Vulkan)"));
    EXPECT_TRUE(readout.text.contains(QStringLiteral("GPU — on Radeon RX 7800 XT")));
    EXPECT_TRUE(readout.toolTip.contains("doesn't report how much of the GPU each app uses"));
}

TEST(StatusLine, OneCardThatDrawsAndEncodesIsOnePart) {
    QJsonObject usage{{"gpu_supported", true},
                      {"gpu_label", "NVIDIA GeForce RTX 4070"},
                      {"gpu", QJsonObject{{"render_percent", 12.4}, {"video_percent", 3}}},
                      {"encode_gpu", QJsonObject{{"label", "NVIDIA GeForce RTX 4070"}}}};
    UsageReadout readout = usageReadout(usage, 59.94, 60, {});
    EXPECT_TRUE(readout.text.contains("GPU 12% on NVIDIA GeForce RTX 4070"));
    EXPECT_FALSE(readout.text.contains("Draws on"));
    EXPECT_TRUE(readout.toolTip.contains("Video encode/decode: busy"));
    EXPECT_EQ(readout.rateText, QStringLiteral("59.9 / 60 fps"));

    usage["encode_gpu"] =
        QJsonObject{{"label", "Intel(R) Arc(TM) A770 Graphics #2"}, {"encode_percent", 0.1}};
    readout = usageReadout(usage, -1, 30000.0 / 1001, {});
    EXPECT_TRUE(readout.text.contains("Draws on RTX 4070 12%"));
    EXPECT_TRUE(readout.text.contains("Encodes on Arc A770 #2"));
    EXPECT_TRUE(readout.toolTip.contains("Drawing on NVIDIA GeForce RTX 4070: 12%"));
    EXPECT_TRUE(readout.toolTip.contains(
        "Encoding on Intel(R) Arc(TM) A770 Graphics #2. Video encode/decode: idle."));
    EXPECT_EQ(readout.rateText, QStringLiteral("— / 29.97 fps"));
}

TEST(StatusLine, AtMostSixEnginesAndNeverVideoOnesOrIdleOnes) {
    QJsonArray engines;
    engines.append(QJsonObject{{"engine", "VideoDecode"}, {"ours", 40}, {"all", 50}});
    engines.append(QJsonObject{{"engine", "Idle"}, {"ours", 0.4}, {"all", 2}});
    for (int i = 0; i < 8; ++i) {
        engines.append(
            QJsonObject{{"engine", QString("E%1").arg(i)}, {"ours", 1.0 + i}, {"all", 20}});
    }
    const QJsonObject usage{{"gpu_supported", true},
                            {"gpu", QJsonObject{{"render_percent", 5}, {"engines", engines}}}};
    const QString tip = usageReadout(usage, -1, 60, {}).toolTip;
    EXPECT_TRUE(tip.contains("Engines: E0 1.0% (whole computer 20%), E1 2.0%"));
    EXPECT_TRUE(tip.contains("E5 6.0%"));
    EXPECT_FALSE(tip.contains("E6"));
    EXPECT_FALSE(tip.contains("VideoDecode"));
    EXPECT_FALSE(tip.contains("Idle"));
}

TEST(StatusLine, CardNamesShorten) {
    EXPECT_EQ(shortGpuName("NVIDIA GeForce RTX 4070"), "RTX 4070");
    EXPECT_EQ(shortGpuName("AMD Radeon(TM) 780M Graphics"), "Radeon 780M");
    EXPECT_EQ(shortGpuName("Intel(R) Arc(TM) A770 Graphics #2"), "Arc A770 #2");
    EXPECT_EQ(shortGpuName("Intel(R) UHD Graphics 770"), "UHD Graphics 770");
    EXPECT_EQ(shortGpuName("AMD Radeon(TM) Graphics"), "Radeon Graphics");
    EXPECT_EQ(gpuNameFromStatus("  GPU: llvmpipe (LLVM 15.0.6, 256 bits) (Vulkan) "),
              "llvmpipe (LLVM 15.0.6, 256 bits)");
}

TEST(StatusLine, NumbersAsTheyAreRead) {
    EXPECT_EQ(fpsText(0.5), "under 1");
    EXPECT_EQ(fpsText(0), "0");
    EXPECT_EQ(fpsText(-4), "0");
    EXPECT_EQ(fpsText(29.5), "30");
    EXPECT_EQ(percentText(57.5), "58");
    EXPECT_EQ(percentText(0), "0.0");
}

TEST(StatusLine, StarvedCapturesAreNamedOnlyWhenTwoOfAKindAre) {
    QJsonObject captures{
        {"canvas_fps", 60},
        {"items",
         QJsonArray{capture("display", "Left", 20, true), capture("display", "Right", 0.5, true),
                    capture("window", "Chat", 60, false),
                    capture("game", "Off air", 5, true, false),
                    QJsonObject{{"kind", "game"}, {"on_program", true}, {"starved", true}}}}};
    CaptureLine line = captureLine(captures);
    EXPECT_EQ(line.text,
              QStringLiteral("  ·  Display (Left): 20 fps  ·  Display (Right): under 1 fps"));
    EXPECT_TRUE(line.toolTip.contains("Left (Display): 20 of 60 fps, can't keep up"));
    EXPECT_TRUE(line.toolTip.contains("Right (Display): under 1 of 60 fps, can't keep up"));
    EXPECT_TRUE(line.toolTip.contains("Chat (Window): 60 of 60 fps"));
    EXPECT_FALSE(line.toolTip.contains("Off air"));
    EXPECT_FALSE(line.toolTip.contains("Game"));

    captures["items"] = QJsonArray{capture("display", "Main screen", 12, true)};
    EXPECT_EQ(captureLine(captures).text, QStringLiteral("  ·  Display: 12 fps"));
    captures["items"] = QJsonArray{capture("display", "display CAPTURE", 12, false)};
    EXPECT_TRUE(captureLine(captures).toolTip.endsWith("\nDisplay: 12 of 60 fps"));
    EXPECT_TRUE(captureLine(QJsonObject{}).toolTip.isEmpty());
}

TEST(StatusLine, TheCaptureNoticeSaysWhyAndWhatHelps) {
    EXPECT_EQ(captureNotice(QJsonObject{}).seq, 0);
    QJsonObject notice{{"seq", 7},
                       {"kind", "display"},
                       {"name", "Display"},
                       {"fresh_fps", 24},
                       {"canvas_fps", 60}};
    CaptureNotice result = captureNotice(QJsonObject{{"notice", notice}});
    EXPECT_EQ(result.seq, 7);
    EXPECT_EQ(result.title, "Display capture is getting 24 fps, not 60");
    EXPECT_TRUE(result.detail.startsWith(
        "The screen changes more often than the capture gets new frames. Your stream and "
        "recording still run at 60 fps"));
    EXPECT_TRUE(result.detail.endsWith("instead of Display capture."));
    EXPECT_EQ(result.brief, "Your stream looks choppy. Capping your game's frame rate helps.");

    notice["app"] = "Racer <b>";
    notice["gpu_percent"] = 97.6;
    notice["app_percent"] = 81.5;
    notice["kind"] = "game";
    notice["name"] = "Game capture";
    result = captureNotice(QJsonObject{{"notice", notice}});
    EXPECT_TRUE(result.detail.startsWith(
        "Racer <b> is using 82% of the graphics card (98% in all), so the capture can't"));
    EXPECT_TRUE(result.detail.contains("cap Racer <b>'s frame rate"));
    EXPECT_TRUE(result.detail.endsWith("or lower its graphics settings."));
    EXPECT_EQ(result.brief,
              "Racer <b> is using 82% of the graphics card. Capping its frame rate helps.");
}

TEST(StatusLine, CardUseUnderEachCard) {
    EXPECT_TRUE(cardUseText({}, "a").isEmpty());
    EXPECT_EQ(cardUseText(QJsonObject{{"cpu_percent", 3}}, "a"),
              "How much Tandra uses of it isn't reported on this computer.");
    const QJsonObject usage{
        {"gpu_supported", true},
        {"cards_use",
         QJsonObject{{"a", QJsonObject{{"render_percent", 33}, {"video_percent", 0}}}}}};
    EXPECT_EQ(cardUseText(usage, "b"), "Tandra isn't using it right now.");
    EXPECT_EQ(cardUseText(usage, "a"),
              "Tandra uses 33% of its graphics engine, the part that draws your games. Video "
              "encode/decode: idle.");
}

// The renderer's report as the clock statistics carry it: its frames and labelled times.
QJsonObject reportOf(double frames, const QJsonArray& labelled) {
    return {{"frames", frames}, {"labelled", labelled}};
}

QJsonObject timed(const QString& label, double ms) {
    return {{"label", label}, {"ms", ms}};
}

TEST(StatusLine, TheFiltersThatHoldTheProgramBackAreNamedBesideItsRate) {
    // Ten frames: the Screen's filters 2.3 s of them, the Camera's 0.5 s, the scene's draw 3 s.
    const QJsonObject report = reportOf(10, QJsonArray{timed("draw: Scene", 3000),
                                                       timed("filters: Screen", 2340),
                                                       timed("filters: Camera", 500),
                                                       timed("live: Screen", 10)});
    struct Row {
        const char* name;
        QJsonObject report;
        double programRate;
        double canvasRate;
        QString named;  // empty: nothing is named
    };
    const Row rows[] = {
        {"the busiest source's filters", report, 3.9, 60, "Screen"},
        {"a rate near the canvas's", report, 50, 60, ""},
        {"a rate not known yet", report, -1, 60, ""},
        {"filters under half a frame", reportOf(10, QJsonArray{timed("filters: Screen", 80)}),
         3.9, 60, ""},
        {"no filters in the report", reportOf(10, QJsonArray{timed("draw: Scene", 5000)}), 2, 60,
         ""},
        {"a report of no frames", reportOf(0, QJsonArray{timed("filters: Screen", 2340)}), 0, 60,
         ""},
        {"no report", QJsonObject{}, 1, 60, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const SlowFilters slow = slowFilters(row.report, row.programRate, row.canvasRate);
        if (row.named.isEmpty()) {
            EXPECT_EQ(slow.text, QString());
            EXPECT_EQ(slow.toolTip, QString());
        } else {
            EXPECT_EQ(slow.text, QStringLiteral("  ·  slowed by the filters of ") + row.named);
            EXPECT_TRUE(slow.toolTip.startsWith(QStringLiteral("The filters of ") + row.named +
                                                QStringLiteral(" take 234.0 ms of every frame, "
                                                               "where 60 fps leaves 16.7 ms")))
                << slow.toolTip.toStdString();
        }
    }
}

}  // namespace
}  // namespace tandra
