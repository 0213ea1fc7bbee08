// The plug-in section's running state, asked once a second: a new schema or version rebuilds the
// form, the caption under it says whether the plug-in runs and how well; and the readout labels
// the plug-in fills.

#include <QJsonArray>
#include <QLabel>
#include <QTimer>

#include "sources/plugins/plugin_look.h"
#include "sources/plugins/plugin_section.h"
#include "sources/plugins/plugin_values.h"

namespace tandra {

void PluginSection::updateStatus() {
    if (!pluginVersion_.isEmpty() && !reloadTimer_->isActive()) {
        const QJsonObject answer = pluginRequest({{"op", "schema"}, {"type_id", typeId_}});
        const QString version = answer.value("plugin").toObject().value("version").toString();
        if (!version.isEmpty() && version != pluginVersion_) {
            loadAttempts_ = 0;
            loadSchema();
        } else {
            const QJsonValue schema = answer.value("schema");
            if (schema.isObject() && schema.toObject().value("props").toArray() != schemaProps_) {
                loadSchema();
            }
        }
    }
    const QJsonObject answer = pluginRequest({{"op", "status"}, {"source", nodeId_}});
    const bool filter = !ownerSourceId_.isEmpty();
    if (answer.value("none").toBool()) {
        runStateLabel_->setText(
            filter ? tr("Not running: it runs while the filter is on and its source has sound.")
                   : tr("Not running: it runs while the layer is in a scene."));
        return;
    }
    const QJsonObject status = answer.value("status").toObject();
    const QJsonObject phase = status.value("phase").toObject();
    const QString state = phase.value("state").toString();
    const QString why = phase.value("why").toString();
    QString text;
    if (filter) {
        text = state == QLatin1String("running")    ? tr("Running in its plugin host.")
               : state == QLatin1String("starting") ? tr("Starting\u2026")
                                                    : tr("Stopped (%1).").arg(why);
    } else if (state == QLatin1String("running")) {
        const QJsonArray size = status.value("size").toArray();
        const QJsonObject stats = status.value("stats").toObject();
        const QString transport = status.contains("transport")
                                      ? status.value("transport").toString()
                                      : tr("waiting for its textures");
        text = tr("Running \u00B7 %1\u00D7%2 \u00B7 %3\n%4 frames, %5 late \u00B7 %6 ms from request to ready")
                   .arg(size.at(0).toInt())
                   .arg(size.at(1).toInt())
                   .arg(transport)
                   .arg(QString::number(stats.value("frames").toDouble(), 'f', 0),
                        QString::number(stats.value("late").toDouble(), 'f', 0),
                        QString::number(status.value("latency_us_mean").toDouble() / 1000.0, 'f', 1));
    } else if (state == QLatin1String("starting")) {
        text = tr("Starting\u2026");
    } else if (state == QLatin1String("restarting")) {
        text = tr("Stopped (%1); starting it again.").arg(why);
    } else if (state == QLatin1String("disabled")) {
        text = tr("Off for this session: %1").arg(why);
    } else if (state == QLatin1String("missing")) {
        text = tr("Not installed: %1").arg(why);
    }
    const int restarts = status.value("restarts").toInt();
    if (restarts > 0) {
        text += QLatin1Char('\n') + tr("Restarted %n time(s) this session.", nullptr, restarts);
    }
    const QString error = status.value("error").toString();
    if (!filter && state == QLatin1String("running") && !error.isEmpty()) {
        text += QLatin1Char('\n') + error;
    }
    runStateLabel_->setText(text);
}

void PluginSection::updateReadouts() {
    if (readouts_.isEmpty() || !isVisible()) {
        return;
    }
    const QJsonObject shown =
        pluginRequest({{"op", "readouts"}, {"source", nodeId_}}).value("readouts").toObject();
    for (auto it = readouts_.begin(); it != readouts_.end(); ++it) {
        if (it.value().isNull()) {
            continue;
        }
        it.value()->setText(readoutText(shown, it.key()));
    }
}

}  // namespace tandra
