#include "panels/style_clipboard.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include "core/core_client.h"
#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "panels/json_clipboard.h"

namespace tandra::style {
namespace {

JsonClipboard& styleClipboard() {
    static JsonClipboard clipboard(QStringLiteral("application/x-tandra-style+json"),
                                   [](const QJsonObject& style) { return !style.isEmpty(); });
    return clipboard;
}

QString tr(const char* text) {
    return QCoreApplication::translate("tandra::style", text);
}

QByteArray compact(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

}  // namespace

QStringList allParts() {
    return {"border", "corners", "effects", "crop", "blend", "transitions"};
}

QList<QPair<QString, QString>> partTable() {
    const auto label = [](const char* text) {
        return QCoreApplication::translate("tandra::style", text);
    };
    return {{"border", label("Border (with colors)")},
            {"border_shape", label("Border (shape only, keep colors)")},
            {"corners", label("Corner radius")},
            {"effects", label("Effects")},
            {"crop", label("Crop")},
            {"transform", label("Size and position")},
            {"blend", label("Opacity & blend")},
            {"transitions", label("Show & hide transitions")}};
}

QString partLabel(const QString& key) {
    for (const auto& [part, label] : partTable()) {
        if (part == key) {
            return label;
        }
    }
    return key;
}

QJsonObject copied() {
    return styleClipboard().copied();
}

QStringList copiedParts() {
    const QJsonObject style = copied();
    QStringList parts;
    if (style.contains("border")) {
        parts << (style.value("border").toObject().value("with_colors").toBool(false)
                      ? QStringLiteral("border")
                      : QStringLiteral("border_shape"));
    }
    for (const char* key : {"corners", "effects", "crop", "transform"}) {
        if (style.contains(QLatin1String(key))) {
            parts << QString::fromLatin1(key);
        }
    }
    if (style.contains("blend") || style.contains("opacity")) {
        parts << QStringLiteral("blend");
    }
    if (style.contains("transitions")) {
        parts << QStringLiteral("transitions");
    }
    return parts;
}

bool copy(CoreClient& client, const QString& itemId, const QStringList& parts, QString* error) {
    const QByteArray list =
        QJsonDocument(QJsonArray::fromStringList(parts)).toJson(QJsonDocument::Compact);
    const QJsonObject answer = parseObject(takeCoreString(
        core_layer_style_copy(client.handle(), itemId.toUtf8().constData(), list.constData())));
    if (!answer.value("style").isObject()) {
        if (error) {
            *error = answer.value("error").toString();
        }
        return false;
    }
    styleClipboard().put(answer.value("style").toObject());
    return true;
}

QJsonObject restrictedTo(const QJsonObject& style, const QStringList& parts) {
    if (parts.isEmpty()) {
        return style;
    }
    QJsonObject out;
    if (style.contains("version")) {
        out.insert("version", style.value("version"));
    }
    for (const QString& part : parts) {
        if (part == QLatin1String("border_shape") && style.contains("border")) {
            // The shape alone: the layers pasted onto keep their own colours.
            QJsonObject border = style.value("border").toObject();
            border.insert("with_colors", false);
            out.insert("border", border);
        } else if (part == QLatin1String("blend")) {
            for (const char* key : {"blend", "opacity"}) {
                if (style.contains(QLatin1String(key))) {
                    out.insert(QLatin1String(key), style.value(QLatin1String(key)));
                }
            }
        } else if (style.contains(part)) {
            out.insert(part, style.value(part));
        }
    }
    return out;
}

QString pasteStatus(const QJsonObject& report, const QString& what) {
    QSet<QString> took;
    for (const QJsonValue& entry : report.value("applied").toArray()) {
        const QJsonArray pair = entry.toArray();
        if (!pair.at(1).toArray().isEmpty()) {
            took.insert(pair.at(0).toString());
        }
    }
    QStringList skippedLayers;
    QStringList reasons;
    for (const QJsonValue& value : report.value("skipped").toArray()) {
        const QString item = value.toObject().value("item").toString();
        const QString reason = value.toObject().value("reason").toString();
        if (!reasons.contains(reason)) {
            reasons << reason;
        }
        if (!took.contains(item) && !skippedLayers.contains(item)) {
            skippedLayers << item;
        }
    }
    const qsizetype applied = took.size();
    QString message = applied == 0   ? tr("Nothing to paste there")
                      : applied == 1 ? tr("Pasted %1 to 1 layer").arg(what)
                                     : tr("Pasted %1 to %2 layers").arg(what).arg(applied);
    if (!reasons.isEmpty() && !skippedLayers.isEmpty()) {
        message += tr("; %1 skipped (%2)")
                       .arg(skippedLayers.size())
                       .arg(reasons.join(QStringLiteral(", ")));
    } else if (!reasons.isEmpty()) {
        message += tr("; some parts skipped (%1)").arg(reasons.join(QStringLiteral(", ")));
    }
    return message;
}

QString paste(CoreClient& client, const QStringList& itemIds, const QStringList& parts) {
    const QJsonObject held = copied();
    if (held.isEmpty() || itemIds.isEmpty()) {
        return {};
    }
    const QJsonObject style = restrictedTo(held, parts);
    const QByteArray layers =
        QJsonDocument(QJsonArray::fromStringList(itemIds)).toJson(QJsonDocument::Compact);
    const QJsonObject plan = parseObject(takeCoreString(core_layer_style_paste_plan(
        client.handle(), compact(style).constData(), layers.constData())));
    const QJsonObject report = plan.value("report").toObject();
    // What went onto the layers names the paste: one part by its name, more as "style".
    QStringList applied;
    for (const QJsonValue& entry : report.value("applied").toArray()) {
        for (const QJsonValue& part : entry.toArray().at(1).toArray()) {
            if (!applied.contains(part.toString())) {
                applied << part.toString();
            }
        }
    }
    const QString what = applied.size() == 1 ? partLabel(applied.first()).toLower() : tr("style");
    const QJsonArray commands = plan.value("commands").toArray();
    // Nothing to change is a paste that went through as well.
    if (!commands.isEmpty() &&
        !client.transact(applied.size() == 1 ? tr("Paste %1").arg(what) : tr("Paste style"),
                         commands)) {
        return {};
    }
    return pasteStatus(report, what);
}

void forget() {
    styleClipboard().forget();
}

}  // namespace tandra::style
