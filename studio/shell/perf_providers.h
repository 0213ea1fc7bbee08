#pragma once
// Where the performance lines of the session log take the studio's figures from: the program
// clock, card and GPU use of the main preview's renderer, the mixer's underruns, going live, the
// automation rules' costs and the plug-ins' preview figures.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <functional>

#include "diagnostics/perf_sampler.h"

namespace tandra {

class CoreClient;
class MainWindow;

// The plug-in host's "perf" answer's entries, each named after the source its "source" names (the
// id itself when that source has no name).
QJsonArray namedPluginFigures(const QJsonObject& answer, const std::function<QString(const QString&)>& sourceName);

// Each provider answers nothing once the window or its renderer is gone.
sessionlog::PerfProviders perfProviders(MainWindow& window, CoreClient& client);

}  // namespace tandra
