#include "panels/filter_clipboard.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QSet>

#include "core/core_client.h"
#include "core/state_readers.h"

namespace tandra::layerclip {
namespace {

QString& owner() {
    static QString id;
    return id;
}

QJsonObject& keptTransform() {
    static QJsonObject transform;
    return transform;
}

QString tr(const char* text) {
    return QCoreApplication::translate("tandra::layerclip", text);
}

}  // namespace

void copyFilters(const QString& ownerId) {
    owner() = ownerId;
}

QString filtersSource(const CoreClient& client) {
    const QString id = owner();
    if (id.isEmpty()) {
        return {};
    }
    const StateReaders& state = client.readers();
    return state.source(id).isEmpty() && state.scene(id).isEmpty() ? QString() : id;
}

QString pasteFilters(CoreClient& client, const QStringList& itemIds) {
    const QString from = filtersSource(client);
    if (from.isEmpty() || itemIds.isEmpty()) {
        return {};
    }
    const QJsonObject plan = client.pasteFilters(from, itemIds);
    const QJsonArray commands = plan.value("commands").toArray();
    if (!commands.isEmpty() && !client.transact(tr("Paste filters"), commands)) {
        return {};
    }
    const QJsonObject report = plan.value("report").toObject();
    qsizetype added = 0;
    for (const QJsonValue& applied : report.value("applied").toArray()) {
        added += applied.toArray().at(1).toArray().size();
    }
    QString status = added == 0   ? tr("No filters pasted")
                     : added == 1 ? tr("Pasted 1 filter")
                                  : tr("Pasted %1 filters").arg(added);
    QStringList dropped;
    for (const QJsonValue& entry : report.value("dropped").toArray()) {
        const QString name = entry.toArray().at(1).toString();
        if (!dropped.contains(name)) {
            dropped.append(name);
        }
    }
    if (!dropped.isEmpty()) {
        status += tr("; left out (they don't suit it): %1").arg(dropped.join(QStringLiteral(", ")));
    }
    return status;
}

bool copyTransform(CoreClient& client, const QString& itemId, QString* error) {
    const QJsonObject answer = client.copyTransform(itemId);
    if (!answer.value("transform").isObject()) {
        if (error) {
            *error = answer.value("error").toString();
        }
        return false;
    }
    keptTransform() = answer.value("transform").toObject();
    return true;
}

bool hasCopiedTransform() {
    return !keptTransform().isEmpty();
}

QString transformPasteStatus(const QJsonObject& report) {
    qsizetype applied = 0;
    for (const QJsonValue& entry : report.value("applied").toArray()) {
        if (!entry.toArray().at(1).toArray().isEmpty()) {
            ++applied;
        }
    }
    QSet<QString> locked;
    for (const QJsonValue& entry : report.value("skipped").toArray()) {
        if (const QString reason = entry.toObject().value("reason").toString();
            reason == QLatin1String("lock") || reason == QLatin1String("locked")) {
            locked.insert(entry.toObject().value("item").toString());
        }
    }
    QString message = applied == 0   ? tr("Nothing to paste the transform onto")
                      : applied == 1 ? tr("Pasted the transform")
                                     : tr("Pasted the transform to %1 layers").arg(applied);
    if (locked.size() == 1) {
        message += tr("; 1 locked layer left as it is");
    } else if (locked.size() > 1) {
        message += tr("; %1 locked layers left as they are").arg(locked.size());
    }
    return message;
}

QString pasteTransform(CoreClient& client, const QStringList& itemIds) {
    if (keptTransform().isEmpty() || itemIds.isEmpty()) {
        return {};
    }
    const QJsonObject plan = client.pasteTransform(keptTransform(), itemIds);
    const QJsonArray commands = plan.value("commands").toArray();
    if (!commands.isEmpty() && !client.transact(tr("Paste transform"), commands)) {
        return {};
    }
    return transformPasteStatus(plan.value("report").toObject());
}

}  // namespace tandra::layerclip
