// The set-up's choices and texts.

#include "mixer/setup/setup_choices.h"

#include <QCoreApplication>

#include "mixer/viewer_routes.h"

namespace tandra {
namespace {

QString text(const char* source) {
    return QCoreApplication::translate("tandra::OrbiskSetupDialog", source);
}

QString routeKindOf(const QJsonObject& route) {
    return route.value(QStringLiteral("route"))
        .toObject()
        .value(QStringLiteral("route"))
        .toString();
}

}  // namespace

SetupChoice SetupChoice::fromPick(const QJsonObject& pick) {
    return {.viewers = pick.value(QStringLiteral("viewers")).toString(),
            .inVod = pick.value(QStringLiteral("in_vod")).toBool(true),
            .stem = pick.value(QStringLiteral("stem")).toBool(true)};
}

QString visibilityKey(const SetupChoice& choice) {
    if (choice.viewers == QLatin1String("not_sent")) {
        return QStringLiteral("not_sent");
    }
    if (choice.viewers == QLatin1String("no_slider")) {
        return choice.inVod ? QStringLiteral("hidden_keep_vod") : QStringLiteral("hidden_drop_vod");
    }
    return choice.inVod ? QStringLiteral("public") : QStringLiteral("public_drop_vod");
}

bool isTransitionsEntry(const QJsonObject& entry) {
    return entry.value(QStringLiteral("kind")).toString() == QLatin1String("transitions");
}

QString setupDisplayName(const QJsonObject& entry) {
    return isTransitionsEntry(entry) ? text("Transitions")
                                     : entry.value(QStringLiteral("name")).toString();
}

QJsonArray setupChoicesArray(const QJsonArray& entries, SetupChoices& choices) {
    QJsonArray list;
    for (const QJsonValue& value : entries) {
        const QString source = value.toObject().value(QStringLiteral("source")).toString();
        const SetupChoice& choice = choices[source];
        list.append(QJsonObject{{"source", source},
                                {"viewers", choice.viewers},
                                {"in_vod", choice.inVod},
                                {"stem", choice.stem}});
    }
    return list;
}

QString setupJoinNames(const QStringList& names) {
    if (names.size() < 2) {
        return names.value(0);
    }
    return QCoreApplication::translate("OrbiskSetupDialog", "%1 and %2")
        .arg(names.mid(0, names.size() - 1).join(QStringLiteral(", ")), names.last());
}

QString setupSliderCount(const QJsonObject& plan) {
    int others = 0;
    for (const QJsonValue& route : plan.value(QStringLiteral("routes")).toArray()) {
        others += routeKindOf(route.toObject()) == QLatin1String("other") ? 1 : 0;
    }
    QString line = text("%1 of 8 viewer sliders used.")
                       .arg(plan.value(QStringLiteral("sliders_used")).toInt(0));
    if (others == 1) {
        line += QLatin1Char(' ') + text("1 more shares the “Other” slider.");
    } else if (others > 1) {
        line += QLatin1Char(' ') + text("%1 more share the “Other” slider.").arg(others);
    }
    return line;
}

QString setupVodCaption(const SetupChoice& choice, const QString& send, bool music) {
    if (!send.isEmpty()) {
        return text("The “%1” send sets this").arg(send);
    }
    if (choice.viewers == QLatin1String("not_sent")) {
        return text("Not sent, so it isn't in the VOD");
    }
    QString caption = visibilityLabel(visibilityKey(choice));
    if (music) {
        caption += text(" · Sounds like music");
    }
    return caption;
}

StemState setupStemState(const QString& routeKind, bool transitions) {
    if (routeKind == QLatin1String("not_sent")) {
        return {text("Not recorded"), text("Not sent, so there is nothing to record")};
    }
    if (routeKind == QLatin1String("own_slider")) {
        return {text("Own track"),
                text("Has its own slider, so its own track is already its stem")};
    }
    if (transitions) {
        return {text("Always"), text("Stinger sounds are always recorded as their own stem")};
    }
    return {};
}

QHash<QString, QString> setupRouteKinds(const QJsonObject& plan) {
    QHash<QString, QString> kinds;
    for (const QJsonValue& value : plan.value(QStringLiteral("routes")).toArray()) {
        const QJsonObject route = value.toObject();
        kinds.insert(route.value(QStringLiteral("source")).toString(), routeKindOf(route));
    }
    return kinds;
}

SetupSummary setupSummary(const QJsonArray& entries, const QJsonObject& plan) {
    QHash<QString, QString> names;
    for (const QJsonValue& value : entries) {
        const QJsonObject entry = value.toObject();
        names.insert(entry.value(QStringLiteral("source")).toString(), setupDisplayName(entry));
    }
    SetupSummary summary;
    for (const QJsonValue& value : plan.value(QStringLiteral("routes")).toArray()) {
        const QJsonObject route = value.toObject();
        const QString name = names.value(route.value(QStringLiteral("source")).toString());
        if (name.isEmpty()) {
            continue;
        }
        const QString kind = routeKindOf(route);
        if (kind == QLatin1String("not_sent")) {
            summary.staysHere.append(name);
            continue;
        }
        summary.hear.append(name);
        if (kind == QLatin1String("own_slider")) {
            summary.sliders.append(name);
        } else if (kind == QLatin1String("other")) {
            summary.sliders.append(text("%1 (shares Other)").arg(name));
        } else if (kind == QLatin1String("send")) {
            summary.sliders.append(text("%1 (in a send)").arg(name));
        }
        if (route.value(QStringLiteral("in_vod")).toBool()) {
            summary.vod.append(name);
        }
        if (kind == QLatin1String("own_slider") || route.value(QStringLiteral("stem")).toBool()) {
            summary.stems.append(name);
        }
    }
    return summary;
}

}  // namespace tandra
