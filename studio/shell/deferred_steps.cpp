#include "shell/deferred_steps.h"

#include <QPointer>
#include <QTimer>

#include "capture/capture_lists.h"
#include "core/core_client.h"
#include "mixer/apps/application_lists.h"
#include "settings/permissions/permissions_dialog.h"
#include "window/live/live_control.h"
#include "shell/recovered_collection.h"
#include "window/main_window.h"

namespace tandra::deferred {

namespace {
constexpr int kPermissionsAfterMs = 700;
constexpr int kLiveRecoveryAfterMs = 800;
constexpr int kWarmListsAfterMs = 6000;
constexpr int kWarmListsAfterCrashMs = 60000;
}  // namespace

QList<Planned> plan(const QStringList& arguments, bool hookRun) {
    const bool afterCrash = arguments.contains(QStringLiteral("--recovered-from-crash"));
    QList<Planned> steps{{0, Step::RecoveredCollectionNote}};
    if (!afterCrash && !hookRun) {
        steps.append({kPermissionsAfterMs, Step::PermissionsOffer});
    }
    steps.append({kLiveRecoveryAfterMs, Step::LiveRecoveryFollowUp});
    steps.append({afterCrash ? kWarmListsAfterCrashMs : kWarmListsAfterMs, Step::ListsWarmUp});
    return steps;
}

void arm(QObject* context, const QList<Planned>& steps, const Actions& actions) {
    for (const Planned& planned : steps) {
        const std::function<void()>* action = nullptr;
        switch (planned.step) {
            case Step::RecoveredCollectionNote:
                action = &actions.noteRecoveredCollection;
                break;
            case Step::PermissionsOffer:
                action = &actions.offerPermissions;
                break;
            case Step::LiveRecoveryFollowUp:
                action = &actions.followUpLiveRecovery;
                break;
            case Step::ListsWarmUp:
                action = &actions.warmLists;
                break;
        }
        if (action != nullptr && *action) {
            QTimer::singleShot(planned.delayMs, context, *action);
        }
    }
}

Actions actionsFor(MainWindow* window, CoreClient& client) {
    const QPointer<MainWindow> shown(window);
    const QPointer<CoreClient> core(&client);
    Actions actions;
    actions.noteRecoveredCollection = [shown, core] {
        if (shown && core) {
            recoveredcollection::note(shown, core->state(), core->folder(), shown->collectionName());
        }
    };
    actions.offerPermissions = [shown, core] {
        if (shown && core) {
            PermissionsDialog::offerOnce(*core, shown);
        }
    };
    actions.followUpLiveRecovery = [shown] {
        if (shown && shown->live() != nullptr) {
            shown->live()->showRecoveryFollowUp();
        }
    };
    actions.warmLists = [] {
        ApplicationLists::instance().prewarm(standardApplicationSources());
        capture::CaptureLists::instance().refreshIfIdle();
    };
    return actions;
}

void noteRecoveredCollectionOnReopen(MainWindow* window, CoreClient& client) {
    window->setCollectionOpenedHook(actionsFor(window, client).noteRecoveredCollection);
}

}  // namespace tandra::deferred
