#pragma once
// The offer of the runtime an installed plug-in declares and lacks: what it runs with and what
// the runtime costs, each package licence in a tab of its own, and after "Accept and download"
// the core's download with its progress, a cancel, and at the end the plug-in restarted at once
// off air or told when it will use the runtime. The caller hears once whether it was installed.

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace tandra::pluginruntime {

struct RuntimeServices {
    std::function<QJsonObject(const QJsonObject&)> galleryRequest;
    std::function<QJsonObject(const QJsonObject&)> pluginRequest;
    std::function<void(QObject* guard, std::function<QJsonObject()> job,
                       std::function<void(const QJsonObject&)> done)>
        offThread;
    std::function<void(QWidget* parent, const QString& title, const QString& text)> warn;
    std::function<QString()> liveActivity;
    std::function<std::function<void()>(QObject* context, std::function<void()> tick)> poll;
};

// `check` is the installed plug-in's hardware check. With no runtime id `done(false)` runs at
// once; when `parent` goes while the terms are read, `done` never runs.
void offer(QWidget* parent, const RuntimeServices& services, const QString& id, const QString& name,
           const QJsonObject& check, std::function<void(bool)> done);

}  // namespace tandra::pluginruntime
