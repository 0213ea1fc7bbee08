// Finding a layer by its shown name: breadth first through nested scenes, a bounded depth.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include "core/layer_lookup.h"
#include "testing/qt_printers.h"

namespace tandra {
namespace {

QJsonObject sourceItem(const QString& id, const QString& source) {
    return {{"id", id}, {"content", QJsonObject{{"kind", "source"}, {"source", source}}}};
}
QJsonObject sceneItem(const QString& id, const QString& scene) {
    return {{"id", id}, {"content", QJsonObject{{"kind", "scene"}, {"scene", scene}}}};
}
QJsonObject scene(const QString& id, const QString& name, const QJsonArray& items) {
    return {{"id", id}, {"name", name}, {"layouts", QJsonObject{{"m", QJsonObject{{"items", items}}}}}};
}

// "Show" holds a camera and the nested "Corner", which holds a second "Camera" layer and a
// "Logo"; "Deep" nests itself through a chain of twenty scenes ending in "Bottom".
StateReaders snapshot() {
    QJsonArray scenes{
        scene("show", "Show", {sourceItem("cam-1", "camera"), sceneItem("corner-in-show", "corner")}),
        scene("corner", "Corner", {sourceItem("cam-2", "camera"), sourceItem("logo-1", "logo")}),
    };
    for (int level = 0; level < 20; ++level) {
        const QString id = QStringLiteral("deep-%1").arg(level);
        scenes.append(level == 19 ? scene(id, id, {sourceItem("bottom-1", "bottom")})
                                  : scene(id, id, {sceneItem(QStringLiteral("in-%1").arg(level),
                                                             QStringLiteral("deep-%1").arg(level + 1))}));
    }
    const QJsonArray sources{QJsonObject{{"id", "camera"}, {"name", "Camera"}},
                             QJsonObject{{"id", "logo"}, {"name", "Logo"}},
                             QJsonObject{{"id", "bottom"}, {"name", "Bottom"}}};
    return StateReaders(QJsonObject{
        {"collection", QJsonObject{{"canvases", QJsonArray{QJsonObject{{"id", "m"}, {"role", "main"}}}},
                                   {"scenes", scenes},
                                   {"sources", sources}}}});
}

TEST(LayerLookup, TheFirstLayerOfThatNameBreadthFirstWithThePathToIt) {
    const StateReaders state = snapshot();
    const struct {
        const char* scene;
        const char* name;
        const char* item;  // none: not found
        QStringList path;
    } cases[] = {
        {"show", "Camera", "cam-1", {}},
        {"show", "Corner", "corner-in-show", {}},
        {"show", "Logo", "logo-1", {"corner-in-show"}},
        {"corner", "Camera", "cam-2", {}},
        {"show", "camera", nullptr, {}},   // exactly, case included
        {"show", "Show", nullptr, {}},     // the scene itself is no layer of it
        {"deep-4", "Bottom", "bottom-1", {"in-4", "in-5", "in-6", "in-7", "in-8", "in-9", "in-10", "in-11",
                                          "in-12", "in-13", "in-14", "in-15", "in-16", "in-17", "in-18"}},
        {"deep-3", "Bottom", nullptr, {}},  // seventeen levels down
        {"gone", "Camera", nullptr, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " / " + c.name);
        const std::optional<FoundLayer> found = findLayerNamed(state, "m", c.scene, c.name);
        if (c.item == nullptr) {
            EXPECT_FALSE(found.has_value()) << found->item.toStdString();
            continue;
        }
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->item, QString(c.item));
        EXPECT_EQ(found->path, c.path);
    }
}

}  // namespace
}  // namespace tandra
