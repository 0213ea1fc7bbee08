#include "mixer/viewer_routes.h"

#include <QCoreApplication>

namespace tandra {
namespace {

struct VisibilityRow {
    const char* key;
    const char* label;
    const char* shortLabel;
    const char* explanation;
};

const VisibilityRow kRows[] = {
    {"public", QT_TRANSLATE_NOOP("quillet", "Viewers + VOD"),
     QT_TRANSLATE_NOOP("quillet", "Slider + VOD"),
     QT_TRANSLATE_NOOP("quillet", "Viewers get a slider for it, and it is in the VOD.")},
    {"public_drop_vod", QT_TRANSLATE_NOOP("quillet", "Viewers, not in VOD"),
     QT_TRANSLATE_NOOP("quillet", "Slider, live"),
     QT_TRANSLATE_NOOP("quillet",
                       "Viewers hear it and get a slider; it is left out of the VOD (music, DMCA).")},
    {"hidden_keep_vod", QT_TRANSLATE_NOOP("quillet", "No slider, in VOD"),
     QT_TRANSLATE_NOOP("quillet", "No slider + VOD"),
     QT_TRANSLATE_NOOP("quillet",
                       "Viewers hear it in the stream mix without their own slider; it is in the VOD.")},
    {"hidden_drop_vod", QT_TRANSLATE_NOOP("quillet", "No slider, not in VOD"),
     QT_TRANSLATE_NOOP("quillet", "No slider, live"),
     QT_TRANSLATE_NOOP("quillet", "Viewers hear it without a slider; it is left out of the VOD.")},
    {"not_sent", QT_TRANSLATE_NOOP("quillet", "Not sent"), QT_TRANSLATE_NOOP("quillet", "Not sent"),
     QT_TRANSLATE_NOOP("quillet",
                       "Never leaves your computer: not heard by viewers, not in the VOD.")},
};

const VisibilityRow& rowOf(const QString& key) {
    for (const VisibilityRow& row : kRows) {
        if (key == QLatin1String(row.key)) {
            return row;
        }
    }
    return kRows[0];
}

QString quillet(const char* text) { return QCoreApplication::translate("quillet", text); }

}  // namespace

QStringList visibilityKeys() {
    QStringList keys;
    for (const VisibilityRow& row : kRows) {
        keys << QString::fromLatin1(row.key);
    }
    return keys;
}

QString visibilityLabel(const QString& key) { return quillet(rowOf(key).label); }
QString visibilityShortLabel(const QString& key) { return quillet(rowOf(key).shortLabel); }
QString visibilityExplanation(const QString& key) { return quillet(rowOf(key).explanation); }

QString audioGroupName(const QJsonArray& groups, const QString& groupId) {
    for (const auto& group : groups) {
        if (group.toObject().value("id").toString() == groupId) {
            return group.toObject().value("name").toString();
        }
    }
    return groupId;
}

QString routeGroupName(const QJsonObject& entry, const QJsonArray& groups) {
    const QString groupId = entry.value("route").toObject().value("group").toString();
    for (const auto& group : groups) {
        if (group.toObject().value("id").toString() == groupId) {
            return group.toObject().value("name").toString();
        }
    }
    return {};
}

QString viewerRouteText(const QJsonObject& route, const QJsonArray& groups, QString* explanation) {
    const QString kind = route.value("route").toString();
    QString caption;
    QString longText;
    if (kind == QLatin1String("own_slider")) {
        caption = quillet("its own slider");
        longText = quillet("Viewers get its own slider.");
    } else if (kind == QLatin1String("send")) {
        const QString name = audioGroupName(groups, route.value("group").toString());
        caption = quillet("in the %1 slider").arg(name);
        longText = quillet("Mixed into the \"%1\" slider for viewers.").arg(name);
    } else if (kind == QLatin1String("no_slider")) {
        caption = quillet("in Stingers");
        longText = quillet(
            "Heard in the Stingers track, which has no slider of its own on your side (Orbisk's "
            "player still lists it).");
    } else if (kind == QLatin1String("other")) {
        caption = quillet("shares Other");
        longText = quillet(
            "Past the 8 viewer sliders: it shares the \"Other\" slider. Move it up, or put it in a "
            "send, to give it its own.");
    } else {
        caption = quillet("not sent");
        longText = quillet("Stays on this computer.");
    }
    if (explanation != nullptr) {
        *explanation = longText;
    }
    return caption;
}

bool routeMixedWithOthers(const QString& route) {
    return route == QLatin1String("send") || route == QLatin1String("no_slider") ||
           route == QLatin1String("other");
}

}  // namespace tandra
