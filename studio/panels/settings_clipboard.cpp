#include "panels/settings_clipboard.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>

#include "core/core_client.h"
#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "panels/json_clipboard.h"
#include "panels/replace_source.h"

namespace tandra::settingsclip {
namespace {

// Settings read from the system clipboard paste only when they name their kind of source.
JsonClipboard& settingsClipboard() {
    static JsonClipboard clipboard(QStringLiteral("application/x-tandra-source-settings+json"),
                                   [](const QJsonObject& settings) {
                                       return !settings.value("type_id").toString().isEmpty();
                                   });
    return clipboard;
}

QString tr(const char* text) {
    return QCoreApplication::translate("tandra::settingsclip", text);
}

QByteArray compact(const QJsonValue& value) {
    return value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

}  // namespace

QJsonObject copiedSettings() {
    return settingsClipboard().copied();
}

QString copiedTypeId() {
    return copiedSettings().value("type_id").toString();
}

bool copy(CoreClient& client, const QString& sourceId, QString* error) {
    const QJsonObject answer = parseObject(
        takeCoreString(core_source_settings_copy(client.handle(), sourceId.toUtf8().constData())));
    if (!answer.value("settings").isObject()) {
        if (error) {
            *error = answer.value("error").toString();
        }
        return false;
    }
    settingsClipboard().put(answer.value("settings").toObject());
    return true;
}

QString pasteStatus(const QJsonObject& report) {
    const qsizetype applied = report.value("applied").toArray().size();
    qsizetype otherKind = 0;
    for (const QJsonValue& value : report.value("skipped").toArray()) {
        if (value.toObject().value("reason").toString() ==
            QLatin1String("a different kind of source")) {
            ++otherKind;
        }
    }
    if (applied == 0) {
        return tr("Nothing to paste there: the copied settings are for another kind of source");
    }
    QString message = applied == 1 ? tr("Pasted settings to 1 source")
                                   : tr("Pasted settings to %1 sources").arg(applied);
    if (otherKind == 1) {
        message += tr("; 1 of another kind skipped");
    } else if (otherKind > 1) {
        message += tr("; %1 of another kind skipped").arg(otherKind);
    }
    return message;
}

QString paste(CoreClient& client, const QStringList& sourceIds) {
    const QJsonObject settings = copiedSettings();
    if (settings.isEmpty() || sourceIds.isEmpty()) {
        return {};
    }
    const QJsonObject plan = parseObject(takeCoreString(core_source_settings_paste_plan(
        client.handle(), compact(settings).constData(),
        compact(QJsonArray::fromStringList(sourceIds)).constData())));
    const QJsonArray commands = plan.value("commands").toArray();
    const QJsonObject report = plan.value("report").toObject();
    if (commands.isEmpty()) {
        // Nothing changes: only the sources of another kind are worth telling about.
        return report.value("applied").toArray().isEmpty() ? pasteStatus(report) : QString();
    }
    if (!client.transact(tr("Paste settings"), commands)) {
        return {};
    }
    return pasteStatus(report);
}

QStringList sourcesOfLayers(const CoreClient& client, const QStringList& itemIds) {
    QStringList sources;
    for (const QString& itemId : itemIds) {
        const QJsonObject content = findLayer(client.readers(), itemId).value("content").toObject();
        const QString source = content.value("source").toString();
        if (content.value("kind").toString() == QLatin1String("source") && !source.isEmpty() &&
            !sources.contains(source)) {
            sources.append(source);
        }
    }
    return sources;
}

void forget() {
    settingsClipboard().forget();
}

}  // namespace tandra::settingsclip
