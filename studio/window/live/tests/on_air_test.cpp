// What was on air, as the live-recovery record keeps it, and the commands that put it back, as
// tables over collections: each canvas's program, the preview, the vertical canvas's pinned
// scene and the layers' visibility; only what differs is sent, and nothing for what is gone.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QJsonArray>
#include <QJsonObject>

#include "core/state_readers.h"
#include "window/live/live_recovery.h"
#include "window/live/on_air.h"

namespace tandra {
namespace {

QJsonObject layout(const QJsonArray& items) {
    return QJsonObject{{"items", items}};
}

// Two canvases ("m" main, "v" vertical), three scenes; "a" and "b" are layers of "s1" on the
// main canvas, "c" of "s2" on the vertical one.
QJsonObject state(const QJsonObject& program, const QString& preview, const QJsonObject& verticalProgram,
                  bool aVisible, bool withS3 = true) {
    QJsonArray scenes{
        QJsonObject{{"id", "s1"}, {"layouts", QJsonObject{{"m", layout({QJsonObject{{"id", "a"}, {"visible", aVisible}},
                                                                         QJsonObject{{"id", "b"}}})}}}},
        QJsonObject{{"id", "s2"}, {"layouts", QJsonObject{{"v", layout({QJsonObject{{"id", "c"}, {"visible", true}}})}}}},
    };
    if (withS3) {
        scenes.append(QJsonObject{{"id", "s3"}});
    }
    return QJsonObject{{"collection", QJsonObject{
        {"canvases", QJsonArray{QJsonObject{{"id", "m"}, {"role", "main"}},
                                QJsonObject{{"id", "v"}, {"role", "vertical"}, {"presence", "active"},
                                            {"program", verticalProgram}}}},
        {"scenes", scenes},
        {"program", program},
        {"preview", preview}}}};
}

const QJsonObject kPinnedS2{{"kind", "pinned"}, {"scene", "s2"}};
const QJsonObject kFollow{{"kind", "follow_main"}};

TEST(OnAir, TheSnapshotHoldsEveryPart) {
    const StateReaders readers(state({{"m", "s1"}}, "s3", kPinnedS2, false));
    EXPECT_EQ(liverecovery::onAirSnapshot(readers),
              QJsonObject({{"programs", QJsonObject{{"m", "s1"}}},
                           {"preview", "s3"},
                           {"vertical_canvas", "v"},
                           {"pinned", "s2"},
                           {"visible", QJsonObject{{"a", false}, {"b", true}, {"c", true}}}}));
}

TEST(OnAir, PuttingBackSendsOnlyWhatDiffers) {
    const QJsonObject recorded =
        liverecovery::onAirSnapshot(StateReaders(state({{"m", "s1"}}, "s3", kPinnedS2, false)));
    // The same: nothing.
    EXPECT_EQ(liverecovery::putBackCommands(recorded, StateReaders(state({{"m", "s1"}}, "s3", kPinnedS2, false))),
              QJsonArray());
    // Everything moved on: the program, the preview, the pin, a layer shown.
    EXPECT_EQ(liverecovery::putBackCommands(recorded, StateReaders(state({{"m", "s3"}}, "", kFollow, true))),
              QJsonArray({QJsonObject{{"cmd", "set_program"}, {"canvas", "m"}, {"scene", "s1"}},
                          QJsonObject{{"cmd", "set_preview"}, {"scene", "s3"}},
                          QJsonObject{{"cmd", "set_canvas_program"}, {"canvas", "v"},
                                      {"program", QJsonObject{{"kind", "pinned"}, {"scene", "s2"}}}},
                          QJsonObject{{"cmd", "set_item_visible"}, {"item", "a"}, {"visible", false},
                                      {"animate", false}}}));
    // A recorded preview of none clears it; a recorded pin of none follows the main canvas.
    const QJsonObject plain =
        liverecovery::onAirSnapshot(StateReaders(state({{"m", "s1"}}, "", kFollow, true)));
    EXPECT_EQ(liverecovery::putBackCommands(plain, StateReaders(state({{"m", "s1"}}, "s3", kPinnedS2, true))),
              QJsonArray({QJsonObject{{"cmd", "set_preview"}, {"scene", QJsonValue()}},
                          QJsonObject{{"cmd", "set_canvas_program"}, {"canvas", "v"},
                                      {"program", QJsonObject{{"kind", "follow_main"}}}}}));
}

TEST(OnAir, WhatIsGoneIsLeftAlone) {
    // The recorded preview scene "s3" was deleted, and a canvas that no longer exists.
    QJsonObject recorded =
        liverecovery::onAirSnapshot(StateReaders(state({{"m", "s1"}}, "s3", kPinnedS2, true)));
    QJsonObject programs = recorded.value("programs").toObject();
    programs.insert("gone", "s1");
    recorded.insert("programs", programs);
    EXPECT_EQ(liverecovery::putBackCommands(recorded, StateReaders(state({{"m", "s1"}}, "", kPinnedS2, true, false))),
              QJsonArray());
    // Nothing recorded: nothing to put back.
    EXPECT_EQ(liverecovery::putBackCommands({}, StateReaders(state({{"m", "s3"}}, "", kFollow, true))), QJsonArray());
}

TEST(OnAir, TheRecordKeepsItBesideTheMainProgram) {
    liverecovery::State kept;
    kept.live = true;
    kept.programScene = "s1";
    kept.onAir = QJsonObject{{"programs", QJsonObject{{"m", "s1"}}}, {"preview", "s3"}};
    const QJsonObject written = liverecovery::toJson(kept).value("on_air").toObject();
    EXPECT_EQ(written.value("program").toString(), "s1") << "older studios read this";
    EXPECT_EQ(written.value("preview").toString(), "s3");
}

}  // namespace
}  // namespace tandra
