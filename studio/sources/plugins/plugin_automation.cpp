// A plug-in setting on a hotkey: the control's menu entry, and the automation it makes (the
// setting set to its current value, a switch toggled, or an action pressed), sent once the user
// has typed the hotkey.

#include <QJsonArray>
#include <QKeySequenceEdit>
#include <QMenu>

#include "core/core_client.h"
#include "settings/screenshot_hotkey.h"
#include "sources/plugins/plugin_look.h"
#include "sources/plugins/plugin_section.h"
#include "theme/theme_manager.h"

namespace tandra {

QJsonObject PluginSection::automationRule(const QJsonObject& prop) const {
    const QString key = prop.value("key").toString();
    const QString type = prop.value("type").toString();
    QString name =
        automatableSetting(automatableFor(core_, nodeId_), key).value("name").toString();
    if (name.isEmpty()) {
        name = prop.value("label").toString();
    }
    QJsonObject step{{"source", nodeId_}, {"key", key}};
    if (type == QLatin1String("button")) {
        step.insert("kind", "trigger_plugin_action");
    } else if (type == QLatin1String("bool")) {
        step.insert("kind", "set_plugin_setting");
        step.insert("switch", "toggle");
    } else {
        step.insert("kind", "set_plugin_setting");
        step.insert("value", currentValue(key, propsByKey_.value(key)));
    }
    return {{"id", CoreClient::newId()},
            {QStringLiteral("name"), tr("%1: %2").arg(core_.readers().displayName(nodeId_), name)},
            {"enabled", true},
            {"trigger", QJsonObject{{"kind", "manual"}}},
            {"steps", QJsonArray{step}},
            {"concurrency", "queue"}};
}

void PluginSection::makeAutomation(const QJsonObject& prop) {
    ScreenshotHotkeyDialog dialog(automationRule(prop), window());
    dialog.hotkeyEdit()->setFocus(Qt::OtherFocusReason);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    core_.transact(tr("New automation"),
                   QJsonArray{QJsonObject{{"cmd", "create_rule"}, {"rule", dialog.rule()}}});
}

void PluginSection::showHotkeyMenu(QWidget* control, const QJsonObject& prop, const QPoint& at) {
    QMenu menu(control);
    connect(menu.addAction(ThemeManager::instance().icon(QStringLiteral("keyboard")),
                           tr("Set a hotkey for this…")),
            &QAction::triggered, this, [this, prop] { makeAutomation(prop); });
    menu.exec(control->mapToGlobal(at));
}

}  // namespace tandra
