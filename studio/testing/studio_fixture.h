#pragma once
// A collection for front-end tests: the core in memory with two scenes, "One" (red) and "Two"
// (blue), each filled by one colour layer, "One" on air.

#include <QColor>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointF>
#include <QString>

#include "core/core_client.h"

namespace tandra::testing_support {

struct TwoScenes {
    QString one = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000a001");
    QString two = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000a002");
};

// The records that fill the two scenes: the red source in a layer over the whole of "One", the
// blue one in a layer over the whole of "Two".
inline const QString redSource = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000c001");
inline const QString blueSource = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000c002");
inline const QString redLayer = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000d001");
inline const QString blueLayer = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000d002");

inline QJsonObject colourSource(const QString& id, const QString& name, double r, double g,
                                double b) {
    return {
        {"cmd", "create_source"},
        {"id", id},
        {"type_id", "tandra.color"},
        {"name", name},
        {"props",
         QJsonObject{
             {"values",
              QJsonObject{
                  {"color",
                   QJsonObject{{"t", "color"},
                               {"v", QJsonObject{{"r", r}, {"g", g}, {"b", b}, {"a", 1.0}}}}}}}}}};
}

inline QJsonObject fullLayer(const QString& scene, const QString& canvas, const QString& item,
                             const QString& source) {
    return {
        {"cmd", "add_item"},
        {"scene", scene},
        {"canvas", canvas},
        {"item",
         QJsonObject{{"id", item},
                     {"scene_item_id", 1},
                     {"content", QJsonObject{{"kind", "source"}, {"source", source}}},
                     {"visible", true},
                     {"locked", false},
                     {"placement", QJsonObject{{"kind", "full_canvas"}}},
                     {"crop", QJsonObject{{"left", 0}, {"right", 0}, {"top", 0}, {"bottom", 0}}},
                     {"blend", "normal"},
                     {"pin_top", false}}}};
}

// Opens the client in memory with the two scenes, filled by layers of `red` and `blue` (source
// creations of redSource and blueSource); the first scene of a new collection is removed so the
// list holds exactly the two.
inline TwoScenes openTwoScenesOf(CoreClient& client, const QJsonObject& red,
                                 const QJsonObject& blue) {
    TwoScenes ids;
    QString error;
    client.open(QString(), &error);
    const StateReaders& state = client.readers();
    const QString canvas = state.mainCanvas().value("id").toString();
    const QString first = state.programScene();
    client.transact(
        QStringLiteral("Two scenes"),
        QJsonArray{QJsonObject{{"cmd", "create_scene"}, {"id", ids.one}, {"name", "One"}},
                   QJsonObject{{"cmd", "create_scene"}, {"id", ids.two}, {"name", "Two"}}, red,
                   blue, fullLayer(ids.one, canvas, redLayer, redSource),
                   fullLayer(ids.two, canvas, blueLayer, blueSource),
                   QJsonObject{{"cmd", "set_program"}, {"canvas", canvas}, {"scene", ids.one}},
                   QJsonObject{{"cmd", "delete_node"}, {"id", first}}});
    return ids;
}

// The two scenes, each filled by a colour layer.
inline TwoScenes openTwoScenes(CoreClient& client) {
    return openTwoScenesOf(client, colourSource(redSource, "Red", 1, 0, 0),
                           colourSource(blueSource, "Blue", 0, 0, 1));
}

// A picture source showing a small PNG of one colour written into `folder` (the renderer draws
// pictures; the widget's own drawing does too).
inline QJsonObject pictureSource(const QString& id, const QString& name, const QColor& colour,
                                 const QString& folder) {
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(colour);
    const QString file = QDir(folder).filePath(name + ".png");
    picture.save(file);
    return {
        {"cmd", "create_source"},
        {"id", id},
        {"type_id", "tandra.image"},
        {"name", name},
        {"props",
         QJsonObject{{"values", QJsonObject{{"file", QJsonObject{{"t", "path"}, {"v", file}}}}}}}};
}

// The two scenes of openTwoScenes, each filled by a picture layer instead of a colour one.
inline TwoScenes openTwoPictureScenes(CoreClient& client, const QString& folder) {
    return openTwoScenesOf(client, pictureSource(redSource, "Red", QColor(255, 0, 0), folder),
                           pictureSource(blueSource, "Blue", QColor(0, 0, 255), folder));
}

// A free placement: the layer's top-left corner at `pos` (in canvas heights from the canvas's
// top left), at `scale` of the canvas both ways, unturned.
inline QJsonObject freePlacement(QPointF pos, double scale) {
    return {{"kind", "free"},
            {"transform", QJsonObject{{"pos", QJsonArray{pos.x(), pos.y()}},
                                      {"anchor", QJsonArray{0, 0}},
                                      {"scale", QJsonArray{scale, scale}},
                                      {"rotation", 0}}}};
}

// The id of the vertical canvas addVerticalCanvas adds.
inline const QString verticalCanvasId = QStringLiteral("0192f3a0-7a5e-7000-8000-0000000000b1");

// Adds a vertical canvas of 1080 x 1920 with that presence ("active" shows it).
inline bool addVerticalCanvas(CoreClient& client, const char* presence = "active") {
    return client.transact("Vertical",
                           QJsonArray{QJsonObject{{"cmd", "add_canvas"},
                                                  {"id", verticalCanvasId},
                                                  {"role", "vertical"},
                                                  {"resolution", QJsonArray{1080, 1920}},
                                                  {"fps", QJsonObject{{"num", 30}, {"den", 1}}}},
                                      QJsonObject{{"cmd", "set_canvas_presence"},
                                                  {"canvas", verticalCanvasId},
                                                  {"presence", presence}}});
}

}  // namespace tandra::testing_support
