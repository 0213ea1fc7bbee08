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

// GUI thread only, as the menus that read it.
HotkeyEntryBuilder& hotkeyBuilder() {
    static HotkeyEntryBuilder builder;
    return builder;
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

void setHotkeyEntryBuilder(HotkeyEntryBuilder builder) {
    hotkeyBuilder() = std::move(builder);
}

void addHotkeyEntry(QMenu* menu, CoreClient& client, const QJsonObject& target,
                    const QString& label, const QString& ruleName, QWidget* parent) {
    // A copy: the entry's own dialog may install another builder.
    const HotkeyEntryBuilder builder = hotkeyBuilder();
    if (!builder) {
        return;
    }
    const qsizetype before = menu->actions().size();
    builder(menu, client, target, label, ruleName, parent);
    const QList<QAction*> now = menu->actions();
    for (qsizetype i = before; i < now.size(); ++i) {
        now[i]->setIcon(ThemeManager::instance().icon(QStringLiteral("keyboard")));
    }
}

void addMenuItems(QMenu* menu, CoreClient& client, QWidget* parent, bool withPreview) {
    addAction(menu, programTarget(), QObject::tr("Screenshot"));
    const QString preview = client.readers().previewScene();
    if (withPreview && !preview.isEmpty()) {
        addAction(menu, sceneTarget(preview), QObject::tr("Screenshot preview"));
    }
    addHotkeyEntry(menu, client, programTarget(), QObject::tr("Screenshot hotkey"),
                   QObject::tr("Screenshot (program)"), parent);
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
