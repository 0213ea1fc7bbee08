#include "selftest/harness/fixture_commands.h"

#include <QJsonArray>

#include <array>

#include "core/core_client.h"
#include "selftest/harness/menu_actions.h"
#include "sources/new_source_values.h"
#include "sources/source_names.h"
#include "sources/typed_values.h"

namespace tandra::selftest {
namespace {

constexpr double kDefaultCanvasHeight = 1080;

// A double in [0, 1) with 53 random bits.
double unitDraw(QRandomGenerator& random) {
    return double(random.generate64() >> 11) * 0x1.0p-53;
}

QJsonObject layerRecord(const QString& id, const QString& sourceId, QJsonObject placement, bool visible,
                        int cropLeft) {
    return {{"id", id},
            {"scene_item_id", 0},
            {"content", QJsonObject{{"kind", "source"}, {"source", sourceId}}},
            {"label", QJsonValue::Null},
            {"visible", visible},
            {"locked", false},
            {"placement", placement},
            {"crop", QJsonObject{{"left", cropLeft}, {"top", 0}, {"right", 0}, {"bottom", 0}}},
            {"blend", "normal"},
            {"pin_top", false}};
}

QJsonObject addItem(const PlaceInto& into, const QJsonObject& item) {
    return {{"cmd", "add_item"}, {"scene", into.scene}, {"canvas", into.canvas}, {"item", item}};
}

double heightOr(double height) {
    return height > 0 ? height : kDefaultCanvasHeight;
}

}  // namespace

QJsonObject freePlacementAt(double x, double y, double scale, double rotation) {
    return {{"kind", "free"},
            {"transform", QJsonObject{{"pos", QJsonArray{x, y}},
                                      {"anchor", QJsonArray{0, 0}},
                                      {"scale", QJsonArray{scale, scale}},
                                      {"rotation", rotation},
                                      {"bounds", QJsonValue::Null}}}};
}

QString createSource(CoreClient& client, const QString& typeId, const QString& name, const QJsonObject& values) {
    const QString id = CoreClient::newId();
    client.transact(QStringLiteral("Add ") + name,
                    QJsonArray{QJsonObject{{"cmd", "create_source"},
                                           {"id", id},
                                           {"type_id", typeId},
                                           {"name", name},
                                           {"props", QJsonObject{{"values", values}}},
                                           {"audio", QJsonValue::Null}}});
    return id;
}

PlaceInto editedSceneOnMainCanvas(const CoreClient& client) {
    return {client.readers().editScene(), client.readers().mainCanvas().value("id").toString()};
}

QString placeSource(CoreClient& client, const PlaceInto& into, const QString& sourceId, double x, double y,
                    double scale, double rotation, int cropLeft) {
    const QString id = CoreClient::newId();
    client.transact(QStringLiteral("Place"),
                    QJsonArray{addItem(into, layerRecord(id, sourceId, freePlacementAt(x, y, scale, rotation), true,
                                                         cropLeft))});
    return id;
}

QJsonObject addItemCommand(const PlaceInto& into, const QString& sourceId, double x, double y, bool visible) {
    return addItem(into, layerRecord(CoreClient::newId(), sourceId, freePlacementAt(x, y), visible, 0));
}

QString addItemAt(CoreClient& client, double canvasHeight, const QString& typeId, const QString& name,
                  const QJsonObject& values, double x, double y, bool locked, bool visible) {
    const double height = heightOr(canvasHeight);
    QJsonArray commands =
        newSourceValues(client, typeId, uniqueName(client.readers(), name), values, false, QStringList());
    QString layer;
    for (qsizetype i = 0; i < commands.size(); ++i) {
        QJsonObject command = commands.at(i).toObject();
        if (command.value("cmd").toString() != QLatin1String("add_item")) {
            continue;
        }
        QJsonObject item = command.value("item").toObject();
        layer = item.value("id").toString();
        item.insert("placement", freePlacementAt(x / height, y / height));
        if (locked) {
            item.insert("locked", true);
        }
        if (!visible) {
            item.insert("visible", false);
        }
        command.insert("item", item);
        commands.replace(i, command);
    }
    client.transact(QStringLiteral("Add ") + name, commands);
    return layer;
}

QString addColorLayer(CoreClient& client, double canvasHeight, const QString& name, const QColor& colour, double x,
                      double y, double width, double height, bool locked, bool visible) {
    const double h = heightOr(canvasHeight);
    return addItemAt(client, h, QStringLiteral("tandra.color"), name,
                     QJsonObject{{"color", typedColor(colour)}, {"size", typedVec2(width / h, height / h)}}, x, y,
                     locked, visible);
}

QString addPlacedLayer(CoreClient& client, const QString& label, const QString& typeId, const QString& name,
                       const QJsonObject& values, const QJsonObject& transform) {
    QJsonArray commands = newSourceValues(client, typeId, name, values, false, QStringList());
    QString layer;
    for (qsizetype i = 0; i < commands.size(); ++i) {
        QJsonObject command = commands.at(i).toObject();
        if (command.value("cmd").toString() != QLatin1String("add_item")) {
            continue;
        }
        QJsonObject item = command.value("item").toObject();
        layer = item.value("id").toString();
        if (!transform.isEmpty()) {
            item.insert("placement", QJsonObject{{"kind", "free"}, {"transform", transform}});
        }
        command.insert("item", item);
        commands.replace(i, command);
    }
    client.transact(label, commands);
    return layer;
}

QString addColorLayerWith(CoreClient& client, double canvasHeight, const QString& name, const QColor& colour,
                          double width, double height, const QJsonObject& transform) {
    const double h = heightOr(canvasHeight);
    return addPlacedLayer(client, QStringLiteral("Add ") + name, QStringLiteral("tandra.color"), name,
                          QJsonObject{{"color", typedColor(colour)}, {"size", typedVec2(width / h, height / h)}},
                          transform);
}

QString addColorSource(CoreClient& client, double canvasHeight, const QString& name, const QColor& colour,
                       double width, double height) {
    const double h = heightOr(canvasHeight);
    return createSource(client, QStringLiteral("tandra.color"), name,
                        QJsonObject{{"color", typedColor(colour)}, {"size", typedVec2(width / h, height / h)}});
}

QJsonObject itemJson(const QString& kind, const QString& id, double x, double y, double scale, double rotation) {
    return {{"id", CoreClient::newId()},
            {"scene_item_id", 0},
            {"content", QJsonObject{{"kind", kind}, {kind, id}}},
            {"label", QJsonValue::Null},
            {"visible", true},
            {"locked", false},
            {"placement", freePlacementAt(x, y, scale, rotation)},
            {"crop", QJsonObject{{"left", 0}, {"top", 0}, {"right", 0}, {"bottom", 0}}},
            {"blend", "normal"},
            {"pin_top", false}};
}

double editedCanvasHeight(const CoreClient& client) {
    const QJsonArray resolution = client.readers().editCanvas().value("resolution").toArray();
    return resolution.size() > 1 && resolution.at(1).toDouble() > 0 ? resolution.at(1).toDouble()
                                                                     : kDefaultCanvasHeight;
}

QJsonObject sizeHintValue(double referenceHeight, double width, double height) {
    const double h = heightOr(referenceHeight);
    return typedVec2(width / h, height / h);
}

double randomSign(QRandomGenerator& random, double p) {
    return p > unitDraw(random) ? -1.0 : 1.0;
}

QJsonObject randomTransform(QRandomGenerator& random, bool gentle) {
    static constexpr std::array<const char*, 6> kinds{"stretch",         "fit",            "fill",
                                                      "scale_to_width",  "scale_to_height", "max_only"};
    QJsonObject transform;
    const double x = uniformBetween(random, 0.2, 1.2);
    transform.insert("pos", QJsonArray{x, uniformBetween(random, 0.15, 0.8)});
    const double anchorX = uniformBetween(random, 0, 1);
    transform.insert("anchor", QJsonArray{anchorX, uniformBetween(random, 0, 1)});
    const double m1 = uniformBetween(random, 0.35, 1.3);
    const double s1 = randomSign(random, 0.25);
    const double m2 = uniformBetween(random, 0.35, 1.3);
    const double s2 = randomSign(random, 0.25);
    transform.insert("scale", QJsonArray{m1 * s1, m2 * s2});
    transform.insert("rotation", uniformBetween(random, -180, 180));
    if (unitDraw(random) < 0.6) {
        transform.insert("skew", gentle ? uniformBetween(random, -30, 30) : uniformBetween(random, -45, 45));
    }
    if (!gentle && unitDraw(random) < 0.5) {
        const auto pick = static_cast<std::size_t>((quint64(random.generate()) * 6) >> 32);
        const QString kind = QString::fromLatin1(kinds.at(pick));
        QJsonObject bounds{{"kind", kind}};
        const double w = uniformBetween(random, 0.15, 0.7);
        bounds.insert("size", QJsonArray{w, uniformBetween(random, 0.15, 0.7)});
        const double ax = uniformBetween(random, 0, 1);
        bounds.insert("align", QJsonArray{ax, uniformBetween(random, 0, 1)});
        bounds.insert("crop_to_bounds", unitDraw(random) < (kind == QLatin1String("fill") ? 0.8 : 0.3));
        if (unitDraw(random) < 0.3) {
            const double sx = uniformBetween(random, 0.5, 2);
            bounds.insert("stretch", QJsonArray{sx, uniformBetween(random, 0.5, 2)});
        }
        transform.insert("bounds", bounds);
    }
    return transform;
}

}  // namespace tandra::selftest
