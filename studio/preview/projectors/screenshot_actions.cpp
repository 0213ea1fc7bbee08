#include "preview/projectors/screenshot_actions.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMenu>

#include <mutex>

#include "core/core_client.h"
#include "theme/theme_manager.h"

namespace tandra::screenshots {
namespace {

struct Handler {
    std::mutex lock;
    std::function<void(const QJsonObject&)> call;
};

Handler& handler() {
    static Handler instance;
    return instance;
}

}  // namespace

QJsonObject programTarget() {
    return {{"kind", "program"}};
}

QJsonObject sceneTarget(const QString& sceneId) {
    return {{"kind", "scene"}, {"scene", sceneId}};
}

QJsonObject sourceTarget(const QString& sourceId) {
    return {{"kind", "source"}, {"source", sourceId}};
}

void setHandler(std::function<void(const QJsonObject&)> call) {
    Handler& h = handler();
    std::lock_guard guard(h.lock);
    h.call = std::move(call);
}

bool available() {
    Handler& h = handler();
    std::lock_guard guard(h.lock);
    return static_cast<bool>(h.call);
}

void take(const QJsonObject& target) {
    std::function<void(const QJsonObject&)> call;
    {
        Handler& h = handler();
        std::lock_guard guard(h.lock);
        call = h.call;
    }
    // Called outside the lock: the handler may show dialogs or set a new handler.
    if (call) {
        call(target);
    }
}

bool hasPicture(const QString& typeId) {
    return !typeId.isEmpty() && !typeId.startsWith(QStringLiteral("tandra.audio_"));
}

void addAction(QMenu* menu, const QJsonObject& target, const QString& text) {
    QAction* action =
        menu->addAction(ThemeManager::instance().icon(QStringLiteral("camera")), text);
    QObject::connect(action, &QAction::triggered, menu, [target] { take(target); });
    action->setEnabled(available());
}

void addMenuItems(QMenu* menu, const CoreClient& client, bool withPreview) {
    addAction(menu, programTarget(), QObject::tr("Screenshot"));
    const QString preview = client.readers().previewScene();
    if (withPreview && !preview.isEmpty()) {
        addAction(menu, sceneTarget(preview), QObject::tr("Screenshot preview"));
    }
}

QString savedText(const QStringList& paths) {
    if (paths.isEmpty()) {
        return {};
    }
    if (paths.size() == 1) {
        return QCoreApplication::translate("tandra::screenshots", "Saved %1")
            .arg(QFileInfo(paths.first()).fileName());
    }
    return QCoreApplication::translate("tandra::screenshots", "Saved %n screenshots", nullptr,
                                       static_cast<int>(paths.size()));
}

}  // namespace tandra::screenshots
