#include "inspector/sections/timer_layer_menu.h"

#include <QCoreApplication>
#include <QMenu>

#include "inspector/sections/timer_commands.h"
#include "theme/theme_manager.h"
#include "widgets/duration_text.h"

namespace tandra::timers {

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("QObject", text);
}

void addItem(QMenu* menu, const char* icon, const QString& text, CoreClient& client,
             const QString& sourceId, QObject* context, const QString& op, qint64 ms) {
    QAction* action =
        menu->addAction(ThemeManager::instance().icon(QString::fromLatin1(icon)), text);
    CoreClient* to = &client;
    QObject::connect(action, &QAction::triggered, context,
                     [to, sourceId, op, ms] { send(*to, sourceId, op, ms); });
}

}  // namespace

void addLayerMenu(QMenu* menu, CoreClient& client, const QString& sourceId, QObject* context) {
    QMenu* timer =
        menu->addMenu(ThemeManager::instance().icon(QStringLiteral("timer")), tr("Timer"));
    addItem(timer, "play", tr("Start or pause"), client, sourceId, context, "toggle", 0);
    addItem(timer, "rotate-ccw", tr("Reset"), client, sourceId, context, "reset", 0);
    timer->addSeparator();
    for (const qint64 ms : {qint64{60000}, qint64{300000}, qint64{600000}, qint64{3600000}}) {
        addItem(timer, "plus", tr("Add %1").arg(durationText(ms)), client, sourceId, context, "add",
                ms);
    }
    for (const qint64 ms : {qint64{60000}, qint64{300000}}) {
        addItem(timer, "minus", tr("Take off %1").arg(durationText(ms)), client, sourceId, context,
                "remove", ms);
    }
}

}  // namespace tandra::timers
