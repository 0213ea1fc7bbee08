// Which canvas and scene the editor works on, read from hand-written snapshots.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QJsonArray>
#include <QJsonObject>

#include "core/state_readers.h"

namespace tandra {
namespace {

struct Snapshot {
    QString preview;
    QString verticalPresence;  // empty: no vertical canvas
    QJsonObject verticalProgram;
};

StateReaders readers(const Snapshot& s, bool editingVertical) {
    QJsonArray canvases{QJsonObject{{"id", "m"}, {"role", "main"}, {"presence", "active"}}};
    if (!s.verticalPresence.isEmpty()) {
        canvases.append(QJsonObject{{"id", "v"},
                                    {"role", "vertical"},
                                    {"presence", s.verticalPresence},
                                    {"program", s.verticalProgram}});
    }
    QJsonArray scenes;
    for (const char* id : {"a", "b", "c"}) {
        scenes.append(QJsonObject{{"id", id}, {"name", QString(id).toUpper()}});
    }
    QJsonObject collection{{"canvases", canvases},
                           {"scenes", scenes},
                           {"program", QJsonObject{{"m", "a"}}}};
    collection.insert("preview", s.preview.isEmpty() ? QJsonValue() : QJsonValue(s.preview));
    StateReaders state(QJsonObject{{"rev", 3}, {"collection", collection}});
    state.setEditingVerticalFlag(editingVertical);
    return state;
}

TEST(StateReaders, FindTheSceneAndCanvasTheEditorWorksOn) {
    const QJsonObject pinnedB{{"kind", "pinned"}, {"scene", "b"}};
    const QJsonObject pinnedGone{{"kind", "pinned"}, {"scene", "gone"}};
    const QJsonObject follow{{"kind", "follow_main"}};
    const struct {
        const char* name;
        Snapshot snapshot;
        bool editingVertical;
        const char* editScene;
        const char* editCanvas;
        const char* mainEditScene;
    } cases[] = {
        {"studio mode off", {}, false, "a", "m", "a"},
        {"studio mode on", {"c", {}, {}}, false, "c", "m", "c"},
        {"a preview naming a deleted scene is studio mode off", {"gone", {}, {}}, false, "a", "m",
         "a"},
        {"vertical editing on a pinned vertical canvas", {{}, "active", pinnedB}, true, "b", "v",
         "a"},
        {"a pin to a deleted scene follows the main program", {{}, "active", pinnedGone}, true,
         "a", "v", "a"},
        {"a hidden vertical canvas is never edited", {{}, "hidden", pinnedB}, true, "a", "m", "a"},
        {"vertical editing without a vertical canvas", {}, true, "a", "m", "a"},
        {"vertical following the main program", {{}, "active", follow}, true, "a", "v", "a"},
    };
    for (const auto& c : cases) {
        const StateReaders state = readers(c.snapshot, c.editingVertical);
        EXPECT_EQ(state.editScene(), c.editScene) << c.name;
        EXPECT_EQ(state.editCanvas().value("id").toString(), c.editCanvas) << c.name;
        EXPECT_EQ(state.mainEditScene(), c.mainEditScene) << c.name;
    }
}

TEST(StateReaders, ReadEmptyValuesWithoutASnapshot) {
    const StateReaders empty;
    EXPECT_TRUE(empty.mainCanvas().isEmpty());
    EXPECT_TRUE(empty.programScene().isEmpty());
    EXPECT_TRUE(empty.sceneOrder().isEmpty());
    EXPECT_EQ(empty.revision(), 0);
    EXPECT_TRUE(empty.layoutItems("m", "a").isEmpty());
}

TEST(StateReaders, KeepExistingLayersOnceInTheirOrder) {
    const QJsonObject layout{{"items", QJsonArray{QJsonObject{{"id", "a"}}, QJsonObject{{"id", "b"}}}}};
    const StateReaders state(QJsonObject{
        {"collection",
         QJsonObject{{"scenes", QJsonArray{QJsonObject{{"id", "s"},
                                                       {"layouts", QJsonObject{{"m", layout}}}}}}}}});
    EXPECT_EQ(state.existingItems({"a", "b", "a", "x"}), (QStringList{"a", "b"}));
    EXPECT_EQ(state.existingItems({"b", "a"}), (QStringList{"b", "a"}));
}

}  // namespace
}  // namespace tandra
