#pragma once
// The source and filter types that installed plug-ins offer, as the plug-in host lists them. The
// source types are kept once per process; the filter types are asked for on every call.

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace tandra {

struct PluginTypeInfo {
    QString typeId{};
    QString name{};
    QString pluginName{};
    // The type makes sound; always true for filter types.
    bool audio{false};
    // Why the type can't be used now; empty when it can.
    QString unavailable{};
    // The plug-in's folder, where its icon files are.
    QString dir{};
};

// Every plug-in source type in the host's order; asks the host on the first call and whenever
// `refresh` is true, else answers what was fetched last.
QList<PluginTypeInfo> pluginSourceTypes(bool refresh);
// The filter types of the plug-ins that can run and were not withdrawn; asks on every call.
QList<PluginTypeInfo> pluginFilterTypes();
// The kept source type whose id is exactly `typeId` (the first when two plug-ins offer it); the
// first use in a process fetches the list.
std::optional<PluginTypeInfo> pluginTypeInfo(const QString& typeId);

// The plug-in host's request: the request JSON in, the answer JSON out. The core's
// `core_plugin_request` unless replaced; an empty function puts that back. Tests give a host of
// their own; the replacement also forgets the kept list.
using PluginHostRequest = std::function<QByteArray(const QByteArray& request)>;
void setPluginHostRequest(PluginHostRequest request);
// One request to the plug-in host through that request; null when it answered nothing.
QByteArray pluginHostAnswer(const QByteArray& request);

}  // namespace tandra
