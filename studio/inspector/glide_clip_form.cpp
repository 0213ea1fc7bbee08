#include "inspector/glide_clip_form.h"

#include <QCoreApplication>

#include <cmath>

namespace tandra {
namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("tandra::InspectorPanel", text);
}

bool isDivider(const QJsonObject& item) {
    return item.value("content").toObject().value("kind").toString() == "divider";
}

bool clipped(const QJsonObject& item) {
    return item.value("clip").toObject().value("to_below").toBool(false);
}

int indexOf(const QJsonArray& items, const QString& id) {
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i).toObject().value("id").toString() == id) {
            return i;
        }
    }
    return -1;
}

bool isArc(const QJsonObject& settings) {
    return settings.value("path").toObject().value("kind").toString() == "arc";
}

QString shortest(double value) {
    return QString::number(value, 'g', 12);
}

QJsonObject moveCommand(const QString& id, const QJsonObject& settings) {
    return {{"cmd", "set_move_item"},
            {"item", id},
            {"settings", settings.isEmpty() ? QJsonValue() : QJsonValue(settings)}};
}

}  // namespace

QJsonObject moveSettingsOf(const QJsonObject& scene, const QString& itemId) {
    return scene.value("move_items").toObject().value(itemId).toObject();
}

QList<FormField> glideRows(const QJsonObject& settings) {
    const bool glides = !settings.value("skip").toBool(false);
    FormField glide;
    glide.key = QStringLiteral("glide");
    glide.kind = FormField::Kind::Toggle;
    glide.label = tr("Glide in Move transitions");
    glide.typedKind = QStringLiteral("bool");
    glide.shown = glides;
    glide.tooltip =
        tr("In a Move transition this layer glides from where it was to where it goes. When only "
           "one of the scenes has it, it comes in or goes with its own Show or Hide animation if "
           "it has one, or as the transition says. Off, it's at its new place from the start.");
    FormField path;
    path.key = QStringLiteral("glide_path");
    path.kind = FormField::Kind::Choice;
    path.label = tr("Glide path");
    path.typedKind = QStringLiteral("enum");
    path.choices = {{tr("Straight"), QStringLiteral("straight")},
                    {tr("Arc"), QStringLiteral("arc")}};
    path.shown = isArc(settings) ? QStringLiteral("arc") : QStringLiteral("straight");
    path.disabled = !glides;
    path.tooltip =
        tr("The way this layer travels when it glides in a Move transition: in a "
           "straight line, or along a gentle arc, as if it were tossed.");
    FormField bend;
    bend.key = QStringLiteral("glide_bend");
    bend.kind = FormField::Kind::Number;
    bend.label = tr("Bend");
    bend.typedKind = QStringLiteral("float");
    bend.minimum = -100;
    bend.maximum = 100;
    bend.suffix = QStringLiteral(" %");
    bend.continuous = true;
    bend.shown = std::round(settings.value("path").toObject().value("bend").toDouble(0) * 100);
    bend.disabled = !glides || !isArc(settings);
    FormField settle;
    settle.key = QStringLiteral("settle");
    settle.kind = FormField::Kind::Choice;
    settle.label = tr("Settle");
    settle.typedKind = QStringLiteral("enum");
    settle.choices = {{tr("None"), QStringLiteral("none")}, {tr("Soft"), QStringLiteral("soft")}};
    settle.shown = settings.value("settle").toString() == "soft" ? QStringLiteral("soft")
                                                                 : QStringLiteral("none");
    settle.disabled = !glides;
    settle.tooltip =
        tr("How this layer comes to rest at the end of its glide. Soft rocks and "
           "breathes it a little as it lands, dying away, like a photo tossed onto a "
           "desk.");
    return {glide, path, bend, settle};
}

int clipMaskIndex(const QJsonArray& items, int index) {
    for (int below = index - 1; below >= 0; --below) {
        const QJsonObject item = items.at(below).toObject();
        if (!isDivider(item) && !clipped(item)) {
            return below;
        }
    }
    return -1;
}

bool isClipMask(const QJsonArray& items, int index) {
    if (index < 0 || index >= items.size() || clipped(items.at(index).toObject())) {
        return false;
    }
    for (int above = index + 1; above < items.size(); ++above) {
        const QJsonObject item = items.at(above).toObject();
        if (!isDivider(item)) {
            return clipped(item);
        }
    }
    return false;
}

QList<FormField> clipRows(const QJsonObject& item, const QJsonArray& sceneItems) {
    const int index = indexOf(sceneItems, item.value("id").toString());
    const QJsonObject clip = item.value("clip").toObject();
    FormField toBelow;
    toBelow.key = QStringLiteral("clip_to_below");
    toBelow.kind = FormField::Kind::Toggle;
    toBelow.label = tr("Clip to layer below");
    toBelow.typedKind = QStringLiteral("bool");
    toBelow.shown = clip.value("to_below").toBool(false);
    toBelow.disabled = !toBelow.shown.toBool() && clipMaskIndex(sceneItems, index) < 0;
    toBelow.tooltip =
        tr("Show this layer only inside the layer under it: its shape, its corners "
           "and the parts of it that aren't see-through. Never over that layer's "
           "border.");
    FormField inside;
    inside.key = QStringLiteral("keep_inside");
    inside.kind = FormField::Kind::Number;
    inside.label = tr("Keep inside by");
    inside.typedKind = QStringLiteral("float");
    inside.minimum = 0;
    inside.maximum = 512;
    inside.suffix = QStringLiteral(" px");
    inside.shown = clip.value("keep_inside").toDouble(0);
    inside.hidden = !isClipMask(sceneItems, index);
    inside.tooltip = tr("Layers clipped to this one stay this far inside its edge.");
    return {toBelow, inside};
}

LayerEdit glideClipEdit(const QJsonObject& item, const QJsonObject& settings, const QString& key,
                        const QJsonValue& shown, double bendShown) {
    const QString id = item.value("id").toString();
    QJsonObject clip = item.value("clip").toObject();
    QJsonObject next = settings;
    if (key == "clip_to_below") {
        const bool on = shown.toBool();
        clip.insert("to_below", on);
        return {on ? tr("Clip to layer below") : tr("Release clipping mask"),
                {{"cmd", "set_item_clip"}, {"item", id}, {"clip", clip}}};
    }
    if (key == "keep_inside") {
        clip.insert("keep_inside", shown.toDouble());
        return {tr("Keep inside by %1 px").arg(shortest(shown.toDouble())),
                {{"cmd", "set_item_clip"}, {"item", id}, {"clip", clip}}};
    }
    if (key == "glide") {
        const bool on = shown.toBool();
        if (on) {
            next.remove("skip");
        } else {
            next.insert("skip", true);
        }
        return {on ? tr("Glide in Move transitions") : tr("Don't glide in Move transitions"),
                moveCommand(id, next)};
    }
    if (key == "glide_path") {
        if (shown.toString() == "arc") {
            const double bend = std::abs(bendShown) < 1e-9 ? 0.25 : bendShown / 100;
            next.insert("path", QJsonObject{{"kind", "arc"}, {"bend", bend}});
            return {tr("Glide along an arc"), moveCommand(id, next)};
        }
        next.remove("path");
        return {tr("Glide straight"), moveCommand(id, next)};
    }
    if (key == "glide_bend") {
        const double v = shown.toDouble();
        next.insert("path", QJsonObject{{"kind", "arc"}, {"bend", v / 100}});
        return {tr("Arc bend %1 %").arg(shortest(v)), moveCommand(id, next),
                QStringLiteral("glide-bend:") + id};
    }
    if (key == "settle") {
        if (shown.toString() == "soft") {
            next.insert("settle", QStringLiteral("soft"));
            return {tr("Settle softly"), moveCommand(id, next)};
        }
        next.remove("settle");
        return {tr("No settle"), moveCommand(id, next)};
    }
    return {};
}

}  // namespace tandra
