// The clip wall's three ready-made looks, one undo step each; the angled wall also turns the
// wall's group in 3D, first moving the wall into a group of its own when it has none.

#include <QJsonArray>

#include "core/core_client.h"
#include "inspector/sections/clip_wall/clip_wall_section.h"
#include "sources/source_names.h"
#include "sources/typed_values.h"

namespace tandra {

namespace {

struct PresetValues {
    int rows;
    double gap, radius, bezelWidth, tileDim, wallDim, vignette, driftDir, driftSpeed, pushIn,
        stagger, bigShare;
    bool setsRandomStart;
};

constexpr PresetValues kAngled{5, 22, 3, 4, 0.1, 0.3, 0.7, 180, 40, 0, 0, 0, true};
constexpr PresetValues kFlat{5, 14, 6, 5, 0.1, 0.2, 0.6, 180, 36, 0.06, 0, 0, false};
constexpr PresetValues kBigSmall{6, 14, 6, 4, 0.1, 0.2, 0.6, 180, 30, 0, 0.25, 0.3, true};

QList<std::pair<QString, QJsonObject>> presetSettings(const PresetValues& p) {
    QList<std::pair<QString, QJsonObject>> settings{
        {"rows", typedInt(p.rows)},
        {"gap", typedFloat(p.gap)},
        {"radius", typedFloat(p.radius)},
        {"bezel", typedEnum(QStringLiteral("thin"))},
        {"bezel_width", typedFloat(p.bezelWidth)},
        {"tile_dim", typedFloat(p.tileDim)},
        {"wall_dim", typedFloat(p.wallDim)},
        {"vignette", typedFloat(p.vignette)},
        {"drift_dir", typedFloat(p.driftDir)},
        {"drift_speed", typedFloat(p.driftSpeed)},
        {"push_in", typedFloat(p.pushIn)},
        {"stagger", typedFloat(p.stagger)},
        {"big_share", typedFloat(p.bigShare)},
    };
    if (p.setsRandomStart) {
        settings.append({"random_start", typedBool(true)});
    }
    return settings;
}

// The wall's turn in 3D on a canvas of that aspect.
QJsonObject angledTransform(double aspect) {
    return QJsonObject{{"pos", QJsonArray{aspect * 0.5 - 0.15, 0.5}},
                       {"anchor", QJsonArray{0.5, 0.5}},
                       {"scale", QJsonArray{1.5, 1.5}},
                       {"rotation", 0},
                       {"three_d", QJsonObject{{"yaw", 28}, {"pitch", -5}, {"fov", 40}}}};
}

double canvasAspect(const QJsonObject& canvas) {
    const QJsonArray resolution = canvas.value("resolution").toArray();
    if (resolution.size() == 2 && resolution.at(1).toDouble() > 0) {
        return resolution.at(0).toDouble() / resolution.at(1).toDouble();
    }
    return 16.0 / 9.0;
}

}  // namespace

QJsonObject ClipWallSection::findWallItem(const QString& sceneId) const {
    for (const QJsonValue& value : core_->readers().editItems(sceneId)) {
        const QJsonObject content = value.toObject().value("content").toObject();
        if (content.value("kind").toString() == QLatin1String("source") &&
            content.value("source").toString() == sourceId_) {
            return value.toObject();
        }
    }
    return {};
}

void ClipWallSection::applyPreset(const QString& name) {
    const bool angled = name == QLatin1String("angled");
    const bool flat = name == QLatin1String("flat");
    const PresetValues& preset = angled ? kAngled : flat ? kFlat : kBigSmall;
    QJsonArray commands;
    for (const auto& [key, value] : presetSettings(preset)) {
        commands.append(QJsonObject{
            {"cmd", "set_property"}, {"node", sourceId_}, {"key", key}, {"value", value}});
    }
    if (angled) {
        const StateReaders& state = core_->readers();
        // The canvas being edited: on the vertical canvas the wall turns there, in its layout.
        const QJsonObject canvas = state.editCanvas();
        const QString canvasId = canvas.value("id").toString();
        const QJsonObject transform = angledTransform(canvasAspect(canvas));
        const QString scene = state.editScene();
        const QJsonArray items = state.editItems(scene);
        QString group;
        QJsonObject wall;
        for (const QJsonValue& value : items) {
            const QJsonObject item = value.toObject();
            const QJsonObject content = item.value("content").toObject();
            const QString kind = content.value("kind").toString();
            if (kind == QLatin1String("scene") &&
                !findWallItem(content.value("scene").toString()).isEmpty()) {
                group = item.value("id").toString();
            } else if (kind == QLatin1String("source") &&
                       content.value("source").toString() == sourceId_) {
                wall = item;
            }
        }
        if (!group.isEmpty()) {
            commands.append(
                QJsonObject{{"cmd", "set_transform"}, {"item", group}, {"transform", transform}});
        } else if (!wall.isEmpty()) {
            int position = 0;
            for (int i = 0; i < items.size(); ++i) {
                if (items.at(i).toObject().value("id") == wall.value("id")) {
                    position = i;
                }
            }
            const QString groupScene = CoreClient::newId();
            QJsonObject inner = wall;
            inner.insert("id", CoreClient::newId());
            inner.insert("placement", QJsonObject{{"kind", "full_canvas"}});
            QJsonObject outer = wall;
            outer.insert("id", CoreClient::newId());
            outer.insert("content", QJsonObject{{"kind", "scene"}, {"scene", groupScene}});
            outer.insert("placement", QJsonObject{{"kind", "free"}, {"transform", transform}});
            outer.insert("look", QJsonValue::Null);
            const QString wallName = sourceRecord().value("name").toString();
            commands.append(QJsonObject{{"cmd", "create_scene"},
                                        {"id", groupScene},
                                        {"name", uniqueName(state, tr("%1 group").arg(wallName))}});
            // A new scene is laid out on the main canvas only; the wall's group on another
            // canvas needs its layout there.
            if (canvasId != state.mainCanvas().value("id").toString()) {
                commands.append(QJsonObject{{"cmd", "create_layout"},
                                            {"scene", groupScene},
                                            {"canvas", canvasId},
                                            {"from", QJsonObject{{"kind", "empty"}}}});
            }
            commands.append(QJsonObject{
                {"cmd", "add_item"}, {"scene", groupScene}, {"canvas", canvasId}, {"item", inner}});
            commands.append(QJsonObject{{"cmd", "remove_item"}, {"item", wall.value("id")}});
            commands.append(QJsonObject{{"cmd", "add_item"},
                                        {"scene", scene},
                                        {"canvas", canvasId},
                                        {"item", outer},
                                        {"index", position}});
        }
    }
    const QString label = angled ? tr("Angled wall") : flat ? tr("Flat grid") : tr("Big & small");
    core_->transact(label, commands, {});
}

}  // namespace tandra
