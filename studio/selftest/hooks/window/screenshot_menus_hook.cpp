#include "selftest/hooks/window/screenshot_menus_hook.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QListWidget>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

#include "core/core_client.h"
#include "panels/scenes_panel.h"
#include "preview/widget/preview_widget.h"
#include "selftest/harness/fixture_commands.h"
#include "selftest/harness/menu_pieces.h"
#include "selftest/harness/new_picture.h"
#include "selftest/harness/report.h"
#include "selftest/harness/steps.h"
#include "settings/reveal.h"
#include "settings/screenshot_hotkey.h"
#include "sources/typed_values.h"
#include "window/main_window.h"
#include "window/toast.h"

namespace tandra::selftest {
namespace {

constexpr int kFirstStepMs = 300;
constexpr int kPreviewPollMs = 200;
constexpr qint64 kPreviewWaitMs = 15000;
constexpr int kAfterPreviewMs = 1500;
constexpr int kPickMs = 400;
constexpr int kEditorPollMs = 250;
constexpr int kToastPollMs = 100;
constexpr int kPad = 420;
const QSize kCanvas(1920, 1080);
const QString kRuleName = QStringLiteral("Screenshot (program)");

struct ScreenshotMenus {
    MainWindow* main = nullptr;
    CoreClient* client = nullptr;
    QString folder;
    QDir media;
    QStringList failures;
    QStringList notes;
    QElapsedTimer started;
    QStringList previewEntries;
    QStringList programEntries;
    QStringList sceneEntries;
    QStringList hotkeyEntries;
};
using State = std::shared_ptr<ScreenshotMenus>;

void report(const State& state) {
    const bool ok = state->failures.isEmpty();
    reportLine(QStringLiteral("screenshot-menus: %1 %2")
                   .arg(ok ? QStringLiteral("ok") : QStringLiteral("FAIL"),
                        (ok ? state->notes : state->failures).join(QStringLiteral("; "))));
    endRun(ok ? 0 : 6);
}

PreviewWidget* mainPreview(QWidget* root) {
    for (PreviewWidget* preview : root->findChildren<PreviewWidget*>()) {
        if (!preview->isVertical() && preview->isVisible()) {
            return preview;
        }
    }
    return nullptr;
}

// A right click at the middle of the main preview: its menu runs its own loop until it closes.
void openPreviewMenu(QWidget* root) {
    PreviewWidget* preview = mainPreview(root);
    if (preview == nullptr) {
        return;
    }
    const QPoint middle = preview->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, middle, preview->mapToGlobal(middle));
    QCoreApplication::sendEvent(preview, &event);
}

// The pick is armed before the menu opens: it fires inside the menu's own loop.
void openMenuAndPick(const std::function<void()>& opener, const QString& text, QStringList& entries) {
    QTimer::singleShot(kPickMs, qApp, [&entries, text] { pickLastFromPopup(entries, text); });
    opener();
}

bool offers(const QStringList& entries, const QString& text) {
    return entries.contains(text);
}

QString listed(const QStringList& entries) {
    return QStringLiteral("[") + entries.join(QStringLiteral(" | ")) + QStringLiteral("]");
}

QJsonArray collectionRules(const State& state) {
    return state->client->readers().collection().value(QStringLiteral("rules")).toArray();
}

int hotkeyRuleCount(const QJsonArray& rules) {
    int named = 0;
    for (const QJsonValue& rule : rules) {
        named += rule.toObject().value(QStringLiteral("name")).toString() == kRuleName ? 1 : 0;
    }
    return named;
}

void hotkeyCheck(const State& state) {
    const QJsonArray rules = collectionRules(state);
    const int named = hotkeyRuleCount(rules);
    if (named != 1) {
        state->failures << QStringLiteral("%1 Screenshot (program) automations").arg(named);
    }
    const QJsonObject found = screenshots::findRule(rules, QJsonObject{{"kind", "program"}});
    if (found.value(QStringLiteral("name")).toString() == kRuleName) {
        state->notes << QStringLiteral("hotkey automation");
    } else {
        state->failures << QStringLiteral("the menu doesn't find the hotkey's automation");
    }
    report(state);
}

// The accepted editor's rule reaches the collection through the core: waited for (bounded).
void awaitHotkeyRule(const State& state, int ticks) {
    if (hotkeyRuleCount(collectionRules(state)) == 0 && ticks < kPollTicks) {
        QTimer::singleShot(kEditorPollMs, state->main,
                           [state, ticks] { awaitHotkeyRule(state, ticks + 1); });
        return;
    }
    hotkeyCheck(state);
}

void sceneArrived(const State& state, const QString& name) {
    checkSceneScreenshot(state->media.absolutePath(), name, state->notes, state->failures);
    // Armed before the menu opens: the editor the hotkey entry opens is accepted once it shows, and
    // an editor that never opens still ends the run with the check.
    handOverModal(
        state->main, WindowMatch{"tandra::AutomationEditor", QString()}, kEditorPollMs,
        [state](QWidget* editor) {
            static_cast<QDialog*>(editor)->accept();
            awaitHotkeyRule(state, 0);
        },
        [state] { hotkeyCheck(state); });
    openMenuAndPick([main = state->main] { openPreviewMenu(main); },
                    screenshots::hotkeyActionText(QObject::tr("Screenshot hotkey"), QString()), state->hotkeyEntries);
}

void programArrived(const State& state, const QString& name) {
    const QImage picture = name.isEmpty() ? QImage() : QImage(state->media.filePath(name));
    if (programScreenshotHolds(name, picture)) {
        state->notes << QStringLiteral("program ") + name;
    } else {
        state->failures << QStringLiteral("the program's screenshot: ") + name;
    }
    auto* scenes = state->main->findChild<ScenesPanel*>();
    QListWidget* list = scenes != nullptr ? scenes->findChild<QListWidget*>() : nullptr;
    if (list == nullptr || list->count() == 0) {
        state->failures << QStringLiteral("no Scenes list");
        report(state);
        return;
    }
    const QStringList before = listPngFiles(state->media);
    openMenuAndPick([list] { openFirstRowMenu(list); }, QObject::tr("Screenshot this scene"), state->sceneEntries);
    const QString sceneHotkey =
        screenshots::hotkeyActionText(QObject::tr("Screenshot hotkey for this scene"), QString());
    if (!offers(state->sceneEntries, sceneHotkey)) {
        state->failures << QStringLiteral("no hotkey for the scene: ") + listed(state->sceneEntries);
    }
    waitForNewPicture(state->main, state->media, before, [state](const QString& arrived) { sceneArrived(state, arrived); });
}

bool toastNames(const Toast* toast, const QString& name) {
    return toast != nullptr && toast->isVisible() && toast->text().contains(name.toHtmlEscaped()) &&
           toast->text().contains(revealActionText().toHtmlEscaped());
}

void programStep(const State& state) {
    const QStringList before = listPngFiles(state->media);
    openMenuAndPick([main = state->main] { openPreviewMenu(main); }, QObject::tr("Screenshot"), state->programEntries);
    waitForNewPicture(state->main, state->media, before, [state](const QString& arrived) { programArrived(state, arrived); });
}

// The file lands before its answer reaches the window, so the toast is waited for (bounded).
void toastCheck(const State& state, const QString& name, int ticks) {
    Toast* toast = state->main->toast();
    if (!toastNames(toast, name) && !name.isEmpty() && ticks < kPollTicks) {
        QTimer::singleShot(kToastPollMs, state->main, [state, name, ticks] { toastCheck(state, name, ticks + 1); });
        return;
    }
    if (!toastNames(toast, name)) {
        state->failures << QStringLiteral("no toast naming it with ") + revealActionText() +
                               (toast != nullptr && toast->isVisible() ? QStringLiteral(": ") + toast->text() : QString());
    }
    savePicture(state->main, state->folder + QStringLiteral("/toast.png"));
    programStep(state);
}

void sourceArrived(const State& state, const QString& name) {
    const QImage picture = name.isEmpty() ? QImage() : QImage(state->media.filePath(name));
    const QStringList failed = sourceScreenshotFailures(name, picture);
    if (failed.isEmpty()) {
        state->notes << QStringLiteral("source ") + name;
    }
    state->failures << failed;
    toastCheck(state, name, 0);
}

void sourceStep(const State& state) {
    const QStringList before = listPngFiles(state->media);
    openMenuAndPick([main = state->main] { openPreviewMenu(main); }, QObject::tr("Screenshot this source"),
                    state->previewEntries);
    if (!offers(state->previewEntries, QObject::tr("Screenshot this source"))) {
        state->failures << QStringLiteral("no Screenshot this source on the layer: ") + listed(state->previewEntries);
    }
    if (!offers(state->previewEntries, QObject::tr("Screenshot"))) {
        state->failures << QStringLiteral("no Screenshot (program) in the preview's menu");
    }
    waitForNewPicture(state->main, state->media, before, [state](const QString& arrived) { sourceArrived(state, arrived); });
}

void waitForPreview(const State& state) {
    if (state->main->renderer() != nullptr && mainPreview(state->main) != nullptr) {
        QTimer::singleShot(kAfterPreviewMs, state->main, [state] { sourceStep(state); });
        return;
    }
    if (state->started.elapsed() <= kPreviewWaitMs) {
        QTimer::singleShot(kPreviewPollMs, state->main, [state] { waitForPreview(state); });
        return;
    }
    state->failures << QStringLiteral("the GPU preview never started");
    report(state);
}

// An orange canvas-high square padded by 420 px on either side: a 1920 x 1080 source.
void addPaddedAvatar(CoreClient& client) {
    const double height = editedCanvasHeight(client);
    addColorLayer(client, height, QStringLiteral("Avatar"), QColor(255, 128, 0, 255), 0, 0, height, height);
    QString avatar;
    for (const QJsonValue& source : client.readers().collection().value(QStringLiteral("sources")).toArray()) {
        if (source.toObject().value(QStringLiteral("name")).toString() == QLatin1String("Avatar")) {
            avatar = source.toObject().value(QStringLiteral("id")).toString();
        }
    }
    client.transact(QStringLiteral("Pad"),
                    QJsonArray{QJsonObject{{"cmd", "add_filter"},
                                           {"source", avatar},
                                           {"id", CoreClient::newId()},
                                           {"type_id", "tandra.filter.crop"},
                                           {"name", "Crop/Pad"},
                                           {"index", 0},
                                           {"enabled", true},
                                           {"props", QJsonObject{{"values", QJsonObject{{"left", typedInt(-kPad)},
                                                                                        {"right", typedInt(-kPad)}}}}}}});
}

void armScreenshotMenus(HookFrame& frame, const QString& folder) {
    if (frame.main == nullptr || frame.client == nullptr) {
        QTimer::singleShot(0, frame.app, [] { endRun(6); });
        return;
    }
    auto state = std::make_shared<ScreenshotMenus>();
    state->main = frame.main;
    state->client = frame.client;
    state->folder = folder;
    QDir().mkpath(folder);
    addPaddedAvatar(*frame.client);
    state->media = QDir(CoreClient::mediaFolder());
    state->started.start();
    QTimer::singleShot(kFirstStepMs, frame.main, [state] { waitForPreview(state); });
}

bool opaque(const QImage& picture, int x, int y) {
    return picture.valid(x, y) && picture.pixelColor(x, y).alpha() == 255;
}

}  // namespace

QStringList sourceScreenshotFailures(const QString& name, const QImage& picture) {
    if (name.isEmpty()) {
        return {QStringLiteral("the source's screenshot never arrived")};
    }
    QStringList failures;
    if (!name.startsWith(QLatin1String("Screenshot 20"))) {
        failures << QStringLiteral("named ") + name;
    }
    if (picture.size() != kCanvas) {
        failures << QStringLiteral("the padded source came back %1x%2, not 1920x1080").arg(picture.width()).arg(picture.height());
    } else if (picture.pixelColor(200, 540).alpha() > 0 || !opaque(picture, 960, 540) || !opaque(picture, 430, 540)) {
        failures << QStringLiteral("the padded source is squeezed");
    }
    return failures;
}

bool programScreenshotHolds(const QString& name, const QImage& picture) {
    return !name.isEmpty() && picture.size() == kCanvas && picture.pixelColor(960, 540) == QColor(255, 128, 0, 255);
}

HookRow screenshotMenusHook() {
    HookRow row;
    row.name = QStringLiteral("--screenshot-menus");
    row.value = ValueKind::Path;
    row.run = RunKind::Normal;
    row.editsCollection = true;
    row.exitCodes = {0, 6};
    row.arm = armScreenshotMenus;
    return row;
}

}  // namespace tandra::selftest
