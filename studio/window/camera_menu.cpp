#include "window/camera_menu.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QWidgetAction>

#include "core/core_client.h"

namespace tandra::cameramenu {
namespace {

QString trCamera(const char* text) {
    return QCoreApplication::translate("tandra::cameramenu", text);
}

// A caption row over a choice section: a disabled, upper-case label the theme styles.
void addCameraCaption(QMenu* menu, const QString& text) {
    auto* label = new QLabel(text.toUpper());
    label->setObjectName(QStringLiteral("SectionLabel"));
    label->setContentsMargins(12, 6, 12, 2);
    auto* action = new QWidgetAction(menu);
    action->setDefaultWidget(label);
    action->setEnabled(false);
    menu->addAction(action);
}

}  // namespace

void addSendsSection(QMenu* menu, CoreClient& core) {
    const StateReaders& state = core.readers();
    const QString chosen = state.vcamScene();
    auto* group = new QActionGroup(menu);
    group->setExclusive(true);
    addCameraCaption(menu, trCamera("Camera sends"));
    QAction* onAir = menu->addAction(trCamera("What's on air"));
    onAir->setObjectName(QStringLiteral("CameraSourceOnAir"));
    onAir->setCheckable(true);
    onAir->setChecked(chosen.isEmpty());
    onAir->setToolTip(trCamera("The camera shows what your stream shows"));
    group->addAction(onAir);
    QObject::connect(onAir, &QAction::triggered, menu, [&core] { core.setVcamScene(QString()); });
    addCameraCaption(menu, trCamera("Always"));
    for (const QString& id : state.sceneOrder()) {
        if (state.scene(id).isEmpty()) {
            continue;
        }
        // A name is shown as written: an ampersand is no shortcut.
        QAction* action =
            menu->addAction(state.displayName(id).replace(QLatin1Char('&'), QStringLiteral("&&")));
        action->setCheckable(true);
        action->setChecked(id == chosen);
        action->setToolTip(trCamera("The camera keeps sending this scene, whatever is on air"));
        group->addAction(action);
        QObject::connect(action, &QAction::triggered, menu, [&core, id] { core.setVcamScene(id); });
    }
}

QString sendsLabel(const CoreClient& core) {
    const QString chosen = core.readers().vcamScene();
    if (chosen.isEmpty()) {
        return trCamera("Sends what's on air");
    }
    return trCamera("Sends the scene “%1”, whatever is on air")
        .arg(core.readers().displayName(chosen));
}

}  // namespace tandra::cameramenu
