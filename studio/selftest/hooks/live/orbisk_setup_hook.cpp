#include "selftest/hooks/live/orbisk_setup_hook.h"

#include <QApplication>
#include <QJsonDocument>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QToolButton>

#include <cstdio>

#include "core/core_client.h"
#include "mixer/setup/orbisk_setup_dialog.h"
#include "mixer/setup/setup_flags.h"
#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"
#include "window/main_window.h"

namespace tandra::selftest {
namespace {

constexpr int kOrbiskSetupAfterMs = 600;
constexpr int kOrbiskSetupFailed = 4;
constexpr int kOrbiskSetupWrongWord = 2;
const QStringList kOrbiskSetupPages{QStringLiteral("welcome"), QStringLiteral("viewers"), QStringLiteral("vod"),
                                    QStringLiteral("stems"), QStringLiteral("summary")};

QString setupText(const char* text) {
    return QCoreApplication::translate("tandra::OrbiskSetupDialog", text);
}

// Clicks the first visible push button of that text; whether there was one.
bool clickVisible(QWidget* dialog, const QString& text) {
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->isVisible() && button->text() == text) {
            button->click();
            return true;
        }
    }
    return false;
}

QString collectionText(const CoreClient& client) {
    return QString::fromUtf8(QJsonDocument(client.readers().collection()).toJson(QJsonDocument::Compact));
}

struct OrbiskSetupRun {
    CoreClient* client = nullptr;
    QPointer<OrbiskSetupDialog> dialog;
    QString mode;
    QString account;
    QString before;
    qsizetype pendingBefore = 0;
    QString picture;
};

void orbiskSetupStep(const OrbiskSetupRun& run) {
    OrbiskSetupDialog* dialog = run.dialog;
    if (dialog == nullptr) {
        endRun(kOrbiskSetupFailed);
        return;
    }
    clickVisible(dialog, setupText("Get started"));
    for (QToolButton* button : dialog->findChildren<QToolButton*>()) {
        if (button->isVisible() && button->text() == setupText("Not sent")) {
            button->click();
            break;
        }
    }
    const qsizetype pendingChosen = dialog->pendingCommands().size();
    if (run.mode == QLatin1String("skip")) {
        clickVisible(dialog, setupText("Skip for now"));
    } else {
        for (int i = 0; i < 3; ++i) {
            clickVisible(dialog, setupText("Next"));
        }
        savePicture(dialog, run.picture);
        clickVisible(dialog, setupText("Done"));
    }
    const bool changed = collectionText(*run.client) != run.before;
    const bool seen = setupSeen(QSettings(), run.account);
    const qsizetype pendingAfter =
        OrbiskSetupDialog(*run.client, run.account, QStringLiteral("quillet")).pendingCommands().size();
    std::printf("orbisk-setup: %s pending-before=%d pending-chosen=%d changed=%d pending-after=%d seen=%d\n",
                qPrintable(run.mode), int(run.pendingBefore), int(pendingChosen), changed ? 1 : 0,
                int(pendingAfter), seen ? 1 : 0);
    const bool ok = pendingChosen > 0 && seen &&
                    (run.mode == QLatin1String("skip") ? !changed : pendingAfter == 0 && changed);
    std::printf("orbisk-setup: %s\n", ok ? "ok" : "FAILED");
    std::fflush(stdout);
    endRun(ok ? 0 : kOrbiskSetupFailed);
}

void armOrbiskSetup(HookFrame& frame, const QString& mode) {
    const bool page = kOrbiskSetupPages.contains(mode);
    if (frame.main == nullptr || frame.client == nullptr ||
        (!page && mode != QLatin1String("skip") && mode != QLatin1String("done"))) {
        QTimer::singleShot(0, qApp, [] { endRun(kOrbiskSetupWrongWord); });
        return;
    }
    QString account = switchValue(frame.arguments, QStringLiteral("--orbisk-setup-user"));
    if (account.isEmpty()) {
        account = QStringLiteral("setup-check");
    }
    OrbiskSetupRun run{frame.client, nullptr, mode, account, collectionText(*frame.client), 0, frame.picturePath};
    auto* dialog = new OrbiskSetupDialog(*frame.client, account, QStringLiteral("quillet"), frame.main);
    run.dialog = dialog;
    run.pendingBefore = dialog->pendingCommands().size();
    if (const QSize size = switchSize(frame.arguments, QStringLiteral("--orbisk-setup-size")); size.isValid()) {
        dialog->resize(size);
    }
    frame.main->show();
    if (page) {
        dialog->goTo(static_cast<int>(kOrbiskSetupPages.indexOf(mode)));
        dialog->show();
        const QPointer<QWidget> kept(dialog);
        QTimer::singleShot(kOrbiskSetupAfterMs, qApp, [kept, path = frame.picturePath] {
            endRun(kept ? pictureOf(kept, path) : 3);
        });
        return;
    }
    dialog->show();
    QTimer::singleShot(kOrbiskSetupAfterMs, qApp, [run] { orbiskSetupStep(run); });
}

}  // namespace

HookRow orbiskSetupHook() {
    HookRow row;
    row.name = QStringLiteral("--orbisk-setup");
    row.value = ValueKind::Text;
    row.run = RunKind::Picture;
    row.needsValue = true;
    // "Done" changes the collection of the run, never the user's own.
    row.editsCollection = true;
    row.exitCodes = {0, 2, 3, kOrbiskSetupFailed};
    row.arm = armOrbiskSetup;
    return row;
}

}  // namespace tandra::selftest
