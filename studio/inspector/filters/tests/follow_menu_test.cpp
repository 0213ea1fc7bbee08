// What an ambient filter follows and what its "Now" row says, as tables.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QJsonArray>
#include <QJsonObject>

#include "inspector/filters/ambient_status.h"
#include "inspector/filters/follow_menu.h"

namespace tandra {
namespace {

QJsonObject followingRecord(const QString& text) {
    return {{"props", QJsonObject{{"values", QJsonObject{{"follow", QJsonObject{{"t", "text"},
                                                                                {"v", text}}}}}}}};
}

QJsonObject collection() {
    return {
        {"sources",
         QJsonArray{QJsonObject{{"id", "cam-b"}, {"name", "B & C"}, {"type_id", "tandra.camera"}},
                    QJsonObject{{"id", "cam-a"}, {"name", "A"}, {"type_id", "tandra.camera"}},
                    QJsonObject{{"id", "mic"}, {"name", "Mic"}, {"type_id", "tandra.audio_input"}},
                    QJsonObject{{"id", "self"}, {"name", "Self"}, {"type_id", "tandra.color"}}}},
        {"scenes", QJsonArray{QJsonObject{{"id", "s2"}, {"name", "Two"}},
                              QJsonObject{{"id", "s1"}, {"name", "One"}}}}};
}

TEST(Follow, IdsAreTrimmedWithoutRepeats) {
    EXPECT_EQ(follow::ids(followingRecord(" a, b,,a ,c ")), (QStringList{"a", "b", "c"}));
    EXPECT_TRUE(follow::ids(QJsonObject{}).isEmpty());
}

TEST(Follow, TheButtonNamesWhatItFollows) {
    EXPECT_EQ(follow::summary(collection(), {}, "Choose"), "Choose");
    EXPECT_EQ(follow::summary(collection(), {"cam-a", "s1", "gone"}, "Choose"),
              "A, One (whatever's showing), Missing source");
}

TEST(Follow, TheMenuListsPicturesThenLostOnesThenScenes) {
    QStringList lines;
    for (const follow::Entry& entry : follow::entries(collection(), "self", {"cam-b", "gone"})) {
        lines << QString(entry.kind == follow::Entry::Kind::Heading ? "# " : "") + entry.text +
                     (entry.checked ? " [x]" : "");
    }
    EXPECT_EQ(lines,
              (QStringList{"A", "B & C [x]", "Missing source [x]", "# Scenes", "One", "Two"}));
    const QList<follow::Entry> none = follow::entries(QJsonObject{}, "self", {});
    ASSERT_EQ(none.size(), 1);
    EXPECT_EQ(none.first().kind, follow::Entry::Kind::Nothing);
    EXPECT_EQ(none.first().text, "No sources with a picture yet");
}

TEST(AmbientStatus, SaysWhatTheRendererFound) {
    const struct {
        int answer;
        QColor colour;
        double progress;
        bool swatch;
        const char* text;
    } rows[] = {
        {1, QColor(0xaa, 0x33, 0x11), 0.995, true, "Matching #AA3311"},
        {1, QColor(0xaa, 0x33, 0x11), 0.456, true, "Drifting to #aa3311 (46%)"},
        {0, QColor(0xaa, 0x33, 0x11), 0.5, true, "Easing back to its own picture"},
        {0, QColor(), 0, false, "Resting on its own picture: nothing it follows has a picture"},
        {1, QColor(0xaa, 0x33, 0x11), 0.005, false, "Drifting to #aa3311 (1%)"},
        {-1, QColor(0xaa, 0x33, 0x11), 0.5, false, "Shown once it's drawn"},
    };
    for (const auto& row : rows) {
        const AmbientStatus status = ambientStatus(row.answer, row.colour, row.progress);
        EXPECT_EQ(status.swatchShown, row.swatch) << row.text;
        EXPECT_EQ(status.text, row.text);
    }
}

}  // namespace
}  // namespace tandra
