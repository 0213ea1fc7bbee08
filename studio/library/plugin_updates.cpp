#include "library/plugin_updates.h"

#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QTimer>

#include "core/core_string.h"
#include "core/optional_core_entry.h"
#include "ffi/tandra_core.h"
#include "diagnostics/test_hooks.h"

namespace tandra {

namespace pluginupdates {

QString busyReason() {
    if (testHooksOn() &&
        qEnvironmentVariableIsSet("TANDRA_TEST_BUSY_FILE")) {
        QFile file(qEnvironmentVariable("TANDRA_TEST_BUSY_FILE"));
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        return QString::fromUtf8(file.readAll()).trimmed();
    }
    // A core without the entry cannot say; the window then answers from its own controls.
    using Entry = char*();
    static Entry* const entry = optionalCoreEntry<Entry>("core_busy_reason");
    if (entry == nullptr) {
        return {};
    }
    return QString::fromUtf8(takeCoreString(entry()));
}

QJsonObject pluginRequest(const QJsonObject& request) {
    const QByteArray text = QJsonDocument(request).toJson(QJsonDocument::Compact);
    return parseObject(takeCoreString(core_plugin_request(text.constData())));
}

}  // namespace pluginupdates

PluginUpdates::PluginUpdates(Banner banner, Notify notify, QObject* parent)
    : QObject(parent), banner_(std::move(banner)), notify_(std::move(notify)) {
    poll_ = new QTimer(this);
    poll_->setInterval(2000);
    connect(poll_, &QTimer::timeout, this, &PluginUpdates::poll);
}

void PluginUpdates::setBusyReason(std::function<QString()> reason) {
    busyReason_ = std::move(reason);
}

void PluginUpdates::setPluginRequest(std::function<QJsonObject(const QJsonObject&)> request) {
    request_ = std::move(request);
}

bool PluginUpdates::polling() const {
    return poll_->isActive();
}

QString PluginUpdates::onAir() const {
    return busyReason_ ? busyReason_() : pluginupdates::busyReason();
}

void PluginUpdates::installed(const QJsonObject& answer) {
    const QJsonObject plugin = answer.value(QStringLiteral("plugin")).toObject();
    const QString id = plugin.value(QStringLiteral("id")).toString();
    if (id.isEmpty()) {
        return;
    }
    const PendingUpdate update{plugin.value(QStringLiteral("name")).toString(),
                               plugin.value(QStringLiteral("version")).toString()};
    if (!answer.value(QStringLiteral("restart_pending")).toBool()) {
        pending_.remove(id);
        if (pending_.isEmpty()) {
            settle();
        }
        return;
    }
    const QString reason = onAir();
    if (reason.isEmpty()) {
        restartNow(id, update);
        return;
    }
    qInfo().noquote() << "plugin update:" << id << update.version
                      << "installed; it restarts when Studio is off air (now:" << reason + QLatin1Char(')');
    pending_.insert(id, update);
    refreshBanner();
    poll_->start();
}

void PluginUpdates::restartNow(const QString& id, const PendingUpdate& update) {
    pending_.remove(id);
    const QJsonObject request{{"op", "reload"}, {"id", id}};
    const QJsonObject answer = request_ ? request_(request) : pluginupdates::pluginRequest(request);
    const QJsonValue told = answer.value(QStringLiteral("version"));
    const QString version = told.isString() ? told.toString() : update.version;
    if (answer.value(QStringLiteral("restarted")).toBool()) {
        qInfo().noquote() << "plugin update:" << id << "restarted on" << version;
    } else {
        qInfo().noquote() << "plugin update:" << id << "restarted on" << version << "(it wasn't running)";
    }
    if (notify_) {
        notify_(tr("%1 updated to %2").arg(update.name, version), 5000);
    }
    emit restarted(id, version);
    if (!pending_.isEmpty()) {
        refreshBanner();
    } else {
        settle();
    }
}

void PluginUpdates::restartAll() {
    // A copy: each restart takes its entry out of the table.
    const QHash<QString, PendingUpdate> waiting = pending_;
    for (auto it = waiting.cbegin(); it != waiting.cend(); ++it) {
        restartNow(it.key(), it.value());
    }
}

void PluginUpdates::poll() {
    if (pending_.isEmpty()) {
        poll_->stop();
        return;
    }
    if (onAir().isEmpty()) {
        restartAll();
    }
}

void PluginUpdates::refreshBanner() {
    if (!banner_.show || pending_.isEmpty()) {
        return;
    }
    QStringList entries;
    for (auto it = pending_.cbegin(); it != pending_.cend(); ++it) {
        entries.append(tr("%1 %2").arg(it->name, it->version));
    }
    banner_.show(tr("Update ready, restarts when you're off air: %1").arg(entries.join(QStringLiteral(", "))),
                 tr("Restarting a plugin while live or recording would flash its layers. It restarts by "
                    "itself when the stream and recording end, with every layer's settings."),
                 pending_.size() == 1 ? tr("Restart plugin now") : tr("Restart plugins now"));
}

void PluginUpdates::settle() {
    poll_->stop();
    if (banner_.hide) {
        banner_.hide();
    }
}

}  // namespace tandra
