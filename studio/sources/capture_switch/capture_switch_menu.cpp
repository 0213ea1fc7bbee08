#include "sources/capture_switch/capture_switch_menu.h"

#include <QActionGroup>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidgetAction>

#include "capture/capture_lists.h"
#include "core/core_client.h"
#include "preview/geometry/source_kinds.h"
#include "settings/permissions/permissions_dialog.h"
#include "sources/capture_switch/capture_switch.h"
#include "theme/theme_manager.h"

namespace tandra::capture {
namespace {

// A heading among the menu's rows: a separator after earlier rows, then the title in capitals.
void addSectionLabel(QMenu* menu, const QString& title) {
    if (!menu->actions().isEmpty()) {
        menu->addSeparator();
    }
    auto* holder = new QWidget(menu);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(12, 8, 12, 2);
    layout->setSpacing(0);
    auto* label = new QLabel(title.toUpper());
    label->setObjectName(QStringLiteral("SectionLabel"));
    layout->addWidget(label);
    auto* action = new QWidgetAction(menu);
    action->setDefaultWidget(holder);
    action->setText(title);
    menu->addAction(action);
}

void choose(CoreClient& core, const QString& sourceId, const QString& value, bool again,
            bool current) {
    if (current && !again) {
        return;
    }
    const QJsonObject source = core.readers().source(sourceId);
    if (source.isEmpty()) {
        return;
    }
    const Change change = switchCommands(source, value);
    core.transact(change.label, change.commands);
}

}  // namespace

QMenu* addSwitchMenu(QMenu* layerMenu, CoreClient& core, const QString& sourceId,
                     const QString& layerId, QWidget* parent) {
    const QString type = core.readers().source(sourceId).value("type_id").toString();
    if (!isCaptureType(type)) {
        return nullptr;
    }
    const char* icon = type == QLatin1String("tandra.display_capture") ? "monitor"
                       : type == QLatin1String("tandra.game_capture")  ? "gamepad-2"
                                                                       : "app-window";
    QMenu* submenu =
        layerMenu->addMenu(ThemeManager::instance().icon(QLatin1String(icon)), QObject::tr("Capture"));
    submenu->setObjectName(QStringLiteral("CaptureSwitchMenu"));
    QPointer<QMenu> guard(submenu);
    QPointer<QWidget> owner(parent);
    QObject::connect(submenu, &QMenu::aboutToShow, submenu, [guard, &core, sourceId, layerId, owner] {
        if (!guard) {
            return;
        }
        QElapsedTimer took;
        took.start();
        fill(guard, core, sourceId, layerId, owner);
        guard->setProperty("tandraFillMs", double(took.nsecsElapsed()) / 1000000.0);
        CaptureLists::instance().refresh();
    });
    QObject::connect(&CaptureLists::instance(), &CaptureLists::changed, submenu,
                     [guard, &core, sourceId, layerId, owner] {
                         if (guard && guard->isVisible()) {
                             fill(guard, core, sourceId, layerId, owner);
                         }
                     });
    submenu->addAction(QObject::tr("Looking\u2026"))->setEnabled(false);
    return submenu;
}

void fill(QMenu* submenu, CoreClient& core, const QString& sourceId, const QString& layerId,
          QWidget* parent) {
    submenu->clear();
    const QJsonObject source = core.readers().source(sourceId);
    if (source.isEmpty()) {
        return;
    }
    QObject* context = parent != nullptr ? static_cast<QObject*>(parent) : submenu;
    CaptureLists& lists = CaptureLists::instance();
    if (!lists.ignoresPermission() && !screenCaptureAllowed()) {
        // Asking is all it does: the menu lists the targets the next time it opens.
        QAction* allow = submenu->addAction(QObject::tr("Allow screen recording\u2026"));
        QPointer<QWidget> owner(parent);
        QObject::connect(allow, &QAction::triggered, context, [&core, owner] {
            PermissionsDialog::ensure(core, permissions::Screen, owner, [] {});
        });
        return;
    }
    if (!lists.isLoaded()) {
        submenu->addAction(QObject::tr("Looking\u2026"))->setEnabled(false);
        return;
    }
    const QJsonObject targets = targetsFor(source, lists.lists());
    if (targets.contains("error")) {
        submenu->addAction(targets.value("error").toString())->setEnabled(false);
        return;
    }
    auto* group = new QActionGroup(submenu);
    group->setExclusive(true);
    const QFontMetrics metrics(submenu->font());
    for (const MenuEntry& row : menuEntries(targets)) {
        switch (row.kind) {
        case MenuEntry::Heading:
            addSectionLabel(submenu, row.text);
            break;
        case MenuEntry::Target:
        case MenuEntry::ChooseAgain: {
            QString shown = metrics.elidedText(row.text, Qt::ElideMiddle, 360);
            shown.replace('&', QStringLiteral("&&"));
            QAction* action = submenu->addAction(shown);
            action->setData(row.value);
            action->setToolTip(row.detail);
            const bool again = row.kind == MenuEntry::ChooseAgain;
            if (!again) {
                action->setCheckable(true);
                action->setChecked(row.current);
                group->addAction(action);
            }
            QObject::connect(action, &QAction::triggered, context,
                             [&core, sourceId, value = row.value, again, current = row.current] {
                                 choose(core, sourceId, value, again, current);
                             });
            break;
        }
        case MenuEntry::Notice:
            submenu->addAction(row.text)->setEnabled(false);
            break;
        case MenuEntry::PickAnother:
            submenu->addSeparator();
            if (hasPickAnotherHandler()) {
                QAction* action = submenu->addAction(row.text);
                action->setToolTip(row.detail);
                action->setObjectName(QStringLiteral("CapturePickAnother"));
                QObject::connect(action, &QAction::triggered, context,
                                 [layerId] { pickAnother(layerId); });
            }
            break;
        }
    }
    submenu->setToolTipsVisible(true);
}

}  // namespace tandra::capture
