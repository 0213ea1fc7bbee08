#include "shell/perf_providers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

#include "core/core_client.h"
#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "window/main_window.h"

namespace tandra {

namespace {

QJsonArray parseArray(const QByteArray& json) {
    return QJsonDocument::fromJson(json).array();
}

// The mixer's sources with their running underrun counts.
QJsonObject audioStats(TandraCore* core) {
    const QJsonArray levels = parseArray(takeCoreString(core_audio_levels(core)));
    QJsonArray per;
    for (const QJsonValue& value : levels) {
        const QJsonObject level = value.toObject();
        const QString name = level.value("name").toString();
        per.append(QJsonObject{{"id", level.value("source")},
                               {"name", name.isEmpty() ? level.value("source") : QJsonValue(name)},
                               {"underruns", level.value("underruns").toInteger()}});
    }
    return {{"sources", static_cast<int>(levels.size())}, {"per", per}};
}

}  // namespace

QJsonArray namedPluginFigures(const QJsonObject& answer, const std::function<QString(const QString&)>& sourceName) {
    QJsonArray named;
    for (const QJsonValue& value : answer.value(QLatin1String("plugins")).toArray()) {
        QJsonObject entry = value.toObject();
        const QString source = entry.value(QLatin1String("source")).toString();
        const QString name = sourceName ? sourceName(source) : QString();
        entry.insert(QStringLiteral("name"), name.isEmpty() ? source : name);
        named.append(entry);
    }
    return named;
}

sessionlog::PerfProviders perfProviders(MainWindow& window, CoreClient& client) {
    QPointer<MainWindow> shown(&window);
    const auto renderer = [shown]() -> TandraRenderer* { return shown ? shown->renderer() : nullptr; };
    sessionlog::PerfProviders providers;
    providers.clockStats = [renderer] {
        TandraRenderer* drawing = renderer();
        return drawing != nullptr ? parseObject(takeCoreString(core_renderer_stats(drawing))) : QJsonObject();
    };
    // The whole period since the last line, also what the status bar's reads took meanwhile.
    providers.pipelineStats = [renderer] {
        TandraRenderer* drawing = renderer();
        return drawing != nullptr ? parseObject(takeCoreString(core_pipeline_stats(drawing))) : QJsonObject();
    };
    // What the renderer's tables hold, measured on its clock thread.
    providers.memoryStats = [renderer] {
        TandraRenderer* drawing = renderer();
        return drawing != nullptr ? parseObject(takeCoreString(core_memory_stats(drawing))) : QJsonObject();
    };
    providers.gpuStatus = [renderer] {
        TandraRenderer* drawing = renderer();
        return drawing != nullptr ? QString::fromUtf8(takeCoreString(core_gpu_status_text(drawing))) : QString();
    };
    providers.gpuUsage = [renderer](const QString& graphics) {
        return parseObject(takeCoreString(core_gpu_usage(renderer(), graphics.toUtf8().constData())));
    };
    QPointer<CoreClient> core(&client);
    providers.audioStats = [core] {
        return core && core->handle() != nullptr ? audioStats(core->handle()) : QJsonObject();
    };
    providers.liveStatus = [core] {
        return core && core->handle() != nullptr ? parseObject(takeCoreString(core_live_status(core->handle())))
                                                 : QJsonObject();
    };
    // The automation rules' costs since the last period (the engine starts a new one).
    providers.detectorCosts = [core] {
        return core && core->handle() != nullptr ? parseArray(takeCoreString(core_automation_costs(core->handle())))
                                                 : QJsonArray();
    };
    providers.pluginStats = [core] {
        if (!core || core->handle() == nullptr) {
            return QJsonArray();
        }
        const QJsonObject answer =
            QJsonDocument::fromJson(takeCoreString(core_plugin_request(R"({"op":"perf"})"))).object();
        return namedPluginFigures(answer, [core](const QString& id) {
            return core ? core->readers().source(id).value(QLatin1String("name")).toString() : QString();
        });
    };
    return providers;
}

}  // namespace tandra
