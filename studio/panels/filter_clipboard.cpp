#include "panels/filter_clipboard.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/core_client.h"
#include "core/core_string.h"
#include "core/state_readers.h"
#include "ffi/tandra_core.h"

namespace tandra {
namespace {

QString& owner() {
    static QString id;
    return id;
}

QString tr(const char* text, int count = -1) {
    return QCoreApplication::translate("QObject", text, nullptr, count);
}

}  // namespace

void copyFilters(const QString& ownerId) {
    owner() = ownerId;
}

QString copiedFiltersFrom(const CoreClient& client) {
    const QString id = owner();
    if (id.isEmpty()) {
        return {};
    }
    const StateReaders& state = client.readers();
    return state.source(id).isEmpty() && state.scene(id).isEmpty() ? QString() : id;
}

QString pasteFilters(CoreClient& client, const QStringList& itemIds) {
    const QString from = owner();
    if (from.isEmpty() || itemIds.isEmpty()) {
        return {};
    }
    const QByteArray layers =
        QJsonDocument(QJsonArray::fromStringList(itemIds)).toJson(QJsonDocument::Compact);
    const QJsonObject plan = QJsonDocument::fromJson(takeCoreString(core_filters_paste_plan(
                                                         client.handle(), from.toUtf8().constData(),
                                                         layers.constData())))
                                 .object();
    if (plan.contains("error")) {
        emit client.notice(plan.value("error").toString());
        return {};
    }
    const QJsonArray commands = plan.value("commands").toArray();
    if (!commands.isEmpty() && !client.transact(tr("Paste filters"), commands)) {
        return {};
    }
    const QJsonObject report = plan.value("report").toObject();
    int added = 0;
    for (const QJsonValue& applied : report.value("applied").toArray()) {
        added += static_cast<int>(applied.toArray().at(1).toArray().size());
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
        status += tr("; left out (they don't suit it): %1").arg(dropped.join(", "));
    }
    return status;
}

}  // namespace tandra
