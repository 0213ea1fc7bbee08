// The labels of source settings: the three tables, "size" by source type, and made-up labels.

#include <gtest/gtest.h>

#include "sources/property_labels.h"
#include "testing/qt_printers.h"

namespace tandra {
namespace {

TEST(PropertyLabels, SizeDependsOnTheSourceType) {
    EXPECT_EQ(propertyLabel("size", "tandra.text"), "Text size");
    EXPECT_EQ(propertyLabel("size", "tandra.timer"), "Text size");
    EXPECT_EQ(propertyLabel("size", "tandra.image"), "Size");
    EXPECT_EQ(propertyLabel("size", ""), "Size");
}

TEST(PropertyLabels, EachTableHasItsOwnWords) {
    const struct {
        const char* table;
        const char* key;
        const char* label;
    } rows[] = {
        {"props", "kind", "Blur"},
        {"props", "fit", "Pictures"},
        {"props", "source", "Shows"},
        {"props", "obs_settings", "Settings imported from OBS"},
        {"props", "audio", "Audio"},
        {"props", "filters", "Effects"},
        {"props", "file", "File"},
        {"props", "files", "Playlist"},
        {"props", "device", "Device"},
        {"props", "url", "Address"},
        {"audio", "gain_db", "Volume"},
        {"audio", "muted", "Mute"},
        {"audio", "monitor", "Monitoring"},
        {"audio", "pan", "Balance"},
        {"audio", "stem", "Cutter+ stem"},
        {"audio", "viewer_muted", "Viewers start muted"},
        {"obs", "cursor", "Show the pointer"},
        {"obs", "capture_cursor", "Show the pointer"},
        {"obs", "monitor", "Display"},
        {"obs", "monitor_id", "Display"},
        {"obs", "local_file", "File"},
        {"obs", "is_local_file", "Local file"},
        {"obs", "input", "Network address"},
        {"obs", "looping", "Loop"},
    };
    for (const auto& row : rows) {
        const QString table = row.table;
        const QString label = table == "props"   ? propertyLabel(row.key, QString())
                              : table == "audio" ? audioPropertyLabel(row.key)
                                                 : obsSettingLabel(row.key);
        EXPECT_EQ(label, row.label) << row.table << " " << row.key;
    }
}

TEST(PropertyLabels, UnknownKeysAreMadeReadable) {
    EXPECT_EQ(propertyLabel("bar_width", ""), "Bar width");
    EXPECT_EQ(propertyLabel("io.mouse_sens", ""), "Io.mouse sens");
    EXPECT_EQ(audioPropertyLabel("bar_width"), "Bar width");
    EXPECT_EQ(obsSettingLabel("bar_width"), "Bar width");
    EXPECT_EQ(propertyLabel("", ""), "");
    EXPECT_EQ(humanizeKey("x_Y__z"), "X Y  z");
    EXPECT_EQ(humanizeKey("_lead"), " lead");
    // Keys are exact.
    EXPECT_EQ(propertyLabel("Kind", ""), "Kind");
}

}  // namespace
}  // namespace tandra
