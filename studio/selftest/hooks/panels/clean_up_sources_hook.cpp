#include "selftest/hooks/panels/clean_up_sources_hook.h"

#include <QDebug>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "core/core_client.h"
#include "panels/cleanup_dialog.h"
#include "panels/layers_panel.h"
#include "selftest/harness/check_verdicts.h"
#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"
#include "sources/source_names.h"

namespace tandra::selftest {

namespace {

constexpr int kCleanUpAfterMs = 900;
constexpr int kCleanUpPictureAfterMs = 600;

void addLeftovers(CoreClient& client, int count) {
    for (int made = 0; made < count; ++made) {
        client.transact(QStringLiteral("Leftover"),
                        QJsonArray{QJsonObject{{"cmd", "create_source"},
                                               {"id", CoreClient::newId()},
                                               {"type_id", "tandra.color"},
                                               {"name", uniqueName(client.readers(), QStringLiteral("Leftover"))},
                                               // No sound: the core's form of "none" is no member.
                                               {"props", QJsonObject{{"values", QJsonObject{}}}}}});
    }
}

void cleanUpSourcesStep(QWidget* window, CoreClient* client, const QString& path) {
    const QStringList unused = CleanupDialog::sourcesInNoScene(*client);
    qInfo().noquote() << "clean-up: unused" << unused.size();
    if (unused.isEmpty()) {
        // The clean-up would only say there is nothing to do, in a box no step answers.
        endRun(3);
        return;
    }
    // Polled from then on, in case the dialog shows late: pictured and dismissed once it does.
    QTimer::singleShot(kCleanUpPictureAfterMs, window, [window, path] {
        const WindowMatch cleanUp{"tandra::CleanupDialog", QString()};
        waitForWindow(window, Opened::Modal, cleanUp, 50, [cleanUp, path](QWidget* dialog) {
            if (dialog != nullptr) {
                pictureModal(cleanUp, path);
            }
        });
    });
    QWidget* panel = window->findChild<LayersPanel*>();
    CleanupDialog::run(*client, unused, panel != nullptr ? panel : window);
    endRun(QFile::exists(path) ? 0 : 3);
}

}  // namespace

HookRow cleanUpSourcesHook() {
    HookRow row;
    row.name = QStringLiteral("--clean-up-sources");
    row.value = ValueKind::Number;
    row.run = RunKind::Picture;
    row.editsCollection = true;
    row.exitCodes = {0, 3};
    row.arm = [](HookFrame& frame, const QString& value) {
        reportRefusals(*frame.client, frame.window, QStringLiteral("clean-up"));
        addLeftovers(*frame.client, numberIn(value));
        QWidget* window = frame.window;
        CoreClient* client = frame.client;
        const QString path = frame.picturePath;
        window->show();
        QTimer::singleShot(kCleanUpAfterMs, window, [window, client, path] { cleanUpSourcesStep(window, client, path); });
    };
    return row;
}

}  // namespace tandra::selftest
