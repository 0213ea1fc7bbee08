#include "selftest/hooks/shell/update_sheet_hook.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>
#include <QWidget>

#include <memory>

#include "diagnostics/updates/update_controller.h"
#include "diagnostics/updates/update_dialog.h"
#include "selftest/harness/steps.h"

namespace tandra::selftest {
namespace {

constexpr int kCheckingShotMs = 30;
constexpr int kPollMs = 40;
constexpr int kFinalShotMs = 250;
constexpr int kEarlierPollMs = 50;
constexpr int kEarlierTries = 39;
constexpr int kAvailableMs = 400;
constexpr int kLiveMs = 400;
constexpr int kInstallMs = 300;
constexpr double kDownloadShownAt = 0.2;
// The first earlier release stands this far below the top of the notes in its picture.
constexpr int kHeadingInsetPx = 4;

// What every step of one run holds.
struct SheetRun {
    QPointer<UpdateController> controller;
    QPointer<QWidget> sheet;
    QPointer<QObject> context;
    QTimer* poll = nullptr;
    QString base;
    std::function<void(int code)> end;
    int phase = 0;  // 0 checking, 1 offered, 2 the download pictured
    bool ended = false;
};
using Run = std::shared_ptr<SheetRun>;

QJsonObject sheetStatus(const Run& run) {
    return run->controller ? run->controller->status() : QJsonObject();
}

void endSheetRun(const Run& run, int code) {
    if (run->ended) {
        return;
    }
    run->ended = true;
    run->poll->stop();
    run->end(code);
}

void shootSheet(const Run& run, const QString& state) {
    saveUpdateSheetShot(run->base, run->sheet.data(), state);
}

void finalSheetShot(const Run& run, const QString& state) {
    run->poll->stop();
    QTimer::singleShot(kFinalShotMs, run->context.data(), [run, state] {
        endSheetRun(run, saveUpdateSheetShot(run->base, run->sheet.data(), state) ? 0 : 3);
    });
}

// Shows the sheet again from the controller's status with `busy` standing for the studio's.
void showSheetAs(const Run& run, const QString& busy) {
    auto* dialog = qobject_cast<UpdateDialog*>(run->sheet.data());
    if (dialog == nullptr) {
        return;
    }
    dialog->setBusyOverride(busy);
    dialog->showStatus(sheetStatus(run));
}

// Scrolls the notes so the second top-level heading (the first earlier release) stands just below
// the top; a single heading leaves them where they are.
void scrollToFirstEarlierRelease(QTextBrowser* notes) {
    int headings = 0;
    for (QTextBlock block = notes->document()->begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() != 1 || ++headings < 2) {
            continue;
        }
        QTextCursor at(block);
        QScrollBar* bar = notes->verticalScrollBar();
        bar->setValue(bar->value() + notes->cursorRect(at).top() - kHeadingInsetPx);
        return;
    }
}

void sheetLiveStep(const Run& run) {
    shootSheet(run, QStringLiteral("live"));
    showSheetAs(run, QString());
    QTimer::singleShot(kInstallMs, run->context.data(), [run] {
        if (run->controller) {
            run->controller->installNow();
        }
        run->poll->start();
    });
}

void sheetAvailableStep(const Run& run) {
    shootSheet(run, QStringLiteral("available"));
    auto* notes = run->sheet ? run->sheet->findChild<QTextBrowser*>(QStringLiteral("ReleaseNotes")) : nullptr;
    if (notes != nullptr && !sheetStatus(run).value(QLatin1String("earlier")).toArray().isEmpty()) {
        scrollToFirstEarlierRelease(notes);
        shootSheet(run, QStringLiteral("available-earlier"));
        notes->verticalScrollBar()->setValue(notes->verticalScrollBar()->maximum());
        shootSheet(run, QStringLiteral("available-end"));
        notes->verticalScrollBar()->setValue(0);
    }
    showSheetAs(run, QStringLiteral("live"));
    QTimer::singleShot(kLiveMs, run->context.data(), [run] { sheetLiveStep(run); });
}

// The offer's earlier releases come with a later status: waits for them a little, then goes on.
void sheetEarlierWait(const Run& run, int tries) {
    if (sheetStatus(run).value(QLatin1String("earlier")).toArray().isEmpty() && tries < kEarlierTries) {
        QTimer::singleShot(kEarlierPollMs, run->context.data(), [run, tries] { sheetEarlierWait(run, tries + 1); });
        return;
    }
    QTimer::singleShot(kAvailableMs, run->context.data(), [run] { sheetAvailableStep(run); });
}

void sheetPollTick(const Run& run) {
    const QJsonObject status = sheetStatus(run);
    const QString state = status.value(QLatin1String("state")).toString();
    if (run->phase == 0) {
        if (state == QLatin1String("idle") && !status.value(QLatin1String("latest")).toString().isEmpty()) {
            finalSheetShot(run, QStringLiteral("uptodate"));
        } else if (state == QLatin1String("error")) {
            finalSheetShot(run, QStringLiteral("error"));
        } else if (state == QLatin1String("available")) {
            run->phase = 1;
            run->poll->stop();
            sheetEarlierWait(run, 0);
        }
        return;
    }
    if (run->phase == 1 && state == QLatin1String("downloading") &&
        status.value(QLatin1String("progress")).toDouble() > kDownloadShownAt) {
        run->phase = 2;
        shootSheet(run, QStringLiteral("downloading"));
    } else if (state == QLatin1String("ready")) {
        finalSheetShot(run, QStringLiteral("ready"));
    } else if (state == QLatin1String("error")) {
        run->poll->stop();
        shootSheet(run, QStringLiteral("download-error"));
        endSheetRun(run, 6);
    }
}

HookRow updateSheetRow() {
    HookRow row;
    row.name = QStringLiteral("--update-sheet");
    row.value = ValueKind::Flag;
    row.run = RunKind::Picture;
    row.exitCodes = {0, 3, 6};
    row.arm = [](HookFrame& frame, const QString&) {
        auto* updates = frame.window != nullptr ? frame.window->findChild<UpdateController*>() : nullptr;
        if (updates == nullptr) {
            QTimer::singleShot(0, frame.app, [] { endRun(3); });
            return;
        }
        followUpdateSheet(updates, frame.app, updateSheetBase(frame.picturePath), endRun);
    };
    return row;
}

}  // namespace

QString updateSheetBase(const QString& picturePath) {
    return picturePath.endsWith(QLatin1String(".png")) ? picturePath.chopped(4) : picturePath;
}

bool saveUpdateSheetShot(const QString& base, QWidget* sheet, const QString& state) {
    const bool saved = sheet != nullptr && savePicture(sheet, base + QLatin1Char('-') + state + QStringLiteral(".png"));
    qInfo().noquote() << QStringLiteral("update-sheet:") << state << (saved ? "saved" : "FAILED");
    return saved;
}

void followUpdateSheet(UpdateController* controller, QObject* context, const QString& base,
                       std::function<void(int code)> end) {
    auto run = std::make_shared<SheetRun>();
    run->controller = controller;
    run->context = context;
    run->base = base;
    run->end = std::move(end);
    run->poll = new QTimer(context);
    run->poll->setInterval(kPollMs);
    controller->check(true);
    run->sheet = controller->showDialog();
    QTimer::singleShot(kCheckingShotMs, context, [run] { shootSheet(run, QStringLiteral("checking")); });
    QObject::connect(run->poll, &QTimer::timeout, context, [run] { sheetPollTick(run); });
    run->poll->start();
}

std::vector<HookRow> updateSheetHooks() {
    return {updateSheetRow()};
}

}  // namespace tandra::selftest
