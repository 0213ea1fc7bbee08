#include "selftest/hooks/gallery/plugin_runtime_check.h"

#include <QApplication>
#include <QDebug>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTimer>

#include <memory>

#include "library/gallery_window/gallery_services.h"
#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"

namespace tandra::selftest {
namespace {

constexpr int kRuntimeWatchTickMs = 100;
constexpr qint64 kRuntimeWatchLimitMs = 600000;
constexpr int kRuntimeReportAfterCloseMs = 200;

QString runtimeCompactJson(const QJsonObject& object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// What the check's steps share; freed with the last step that holds it.
struct RuntimeWatch {
    RuntimeCheck check;
    QStringList failures;
    int stage = 0;    // 0 waiting for the terms, 1 accepted, 2 progress seen
    int result = -1;  // -1 no answer yet, 0 not installed, 1 installed
    QString runtimeId;
    QJsonObject terms;
    QJsonObject hardwareRequest;
    QTimer* timer = nullptr;
};

void saveShotInFolder(const QString& folder, QWidget* widget, const QString& name) {
    if (folder.isEmpty() || widget == nullptr) {
        return;
    }
    widget->grab(widget->rect()).save(QDir(folder).filePath(name));
}

QPushButton* findVisibleButton(QWidget* dialog, const QString& text) {
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() == text && button->isVisible()) {
            return button;
        }
    }
    return nullptr;
}

void reportRuntimeCheck(const std::shared_ptr<RuntimeWatch>& watch) {
    const bool passed = watch->failures.isEmpty();
    qInfo().noquote() << "plugin-runtime:"
                      << (passed ? QStringLiteral("ok")
                                 : QStringLiteral("FAIL ") + watch->failures.join(QStringLiteral("; ")));
    if (watch->check.end) {
        watch->check.end(passed ? 0 : 7);
    } else {
        endRun(passed ? 0 : 7);
    }
}

void stopRuntimeWatch(const std::shared_ptr<RuntimeWatch>& watch) {
    watch->timer->stop();
    watch->timer->deleteLater();
}

void checkRuntimeTerms(RuntimeWatch& watch, QDialog* dialog) {
    const QJsonArray packages = watch.terms.value("packages").toArray();
    QSet<QString> licenseFiles;
    for (const QJsonValue& entry : packages) {
        licenseFiles.insert(entry.toObject().value("license_file").toString());
    }
    const auto* tabs = dialog->findChild<QTabWidget*>();
    const int tabCount = tabs ? tabs->count() : 0;
    if (tabs == nullptr || tabCount != licenseFiles.size()) {
        watch.failures << QStringLiteral("%1 license tabs for %2 license files").arg(tabCount).arg(licenseFiles.size());
    }
    for (const QPlainTextEdit* text : dialog->findChildren<QPlainTextEdit*>()) {
        if (text->toPlainText().trimmed().isEmpty()) {
            watch.failures << QStringLiteral("an empty license text");
        }
    }
}

// The offer's last words: the status that says the runtime is installed or why it isn't.
QString runtimeScreenText(QDialog* dialog) {
    QString said;
    if (dialog == nullptr) {
        return said;
    }
    const QString installed = QObject::tr("runtime is installed");
    const QString failed = QObject::tr("Couldn't install");
    for (const QLabel* label : dialog->findChildren<QLabel*>()) {
        if (label->text().contains(installed) || label->text().startsWith(failed)) {
            said = label->text();
        }
    }
    return said;
}

void finishRuntimeCheck(const std::shared_ptr<RuntimeWatch>& watch, QDialog* dialog) {
    stopRuntimeWatch(watch);
    if (watch->stage < 2) {
        qInfo().noquote() << "plugin-runtime: finished before the progress was seen";
    }
    saveShotInFolder(watch->check.shots, dialog, QStringLiteral("3-done.png"));
    const QString said = runtimeScreenText(dialog);
    qInfo().noquote() << "plugin-runtime: the screen says:" << said;
    if (watch->result != 1) {
        watch->failures << QStringLiteral("the download didn't finish: ") + said;
    }
    if (!said.contains(QObject::tr("runtime is installed"))) {
        watch->failures << QStringLiteral("the screen doesn't say it's installed");
    }
    const QJsonObject after = watch->check.ask(watch->hardwareRequest);
    const QJsonObject receipt = after.value("runtime_installed").toObject();
    if (receipt.value("runtime").toString() != watch->runtimeId || receipt.value("files").toArray().isEmpty()) {
        watch->failures << QStringLiteral("no receipt after: ") + runtimeCompactJson(after);
    } else {
        qInfo().noquote() << "plugin-runtime: receipt" << runtimeCompactJson(receipt);
    }
    if (dialog != nullptr) {
        if (QPushButton* close = findVisibleButton(dialog, QObject::tr("Close"))) {
            close->click();
        }
    }
    QTimer::singleShot(kRuntimeReportAfterCloseMs, watch->check.owner, [watch] { reportRuntimeCheck(watch); });
}

void runtimeWatchTick(const std::shared_ptr<RuntimeWatch>& watch) {
    QDialog* dialog = findPluginRuntimeDialog();
    if (watch->check.elapsed() > kRuntimeWatchLimitMs) {
        watch->failures << QStringLiteral("timed out at stage %1").arg(watch->stage);
        stopRuntimeWatch(watch);
        reportRuntimeCheck(watch);
        return;
    }
    if (watch->stage == 0) {
        if (dialog == nullptr) {
            return;
        }
        checkRuntimeTerms(*watch, dialog);
        saveShotInFolder(watch->check.shots, dialog, QStringLiteral("1-licenses.png"));
        QPushButton* accept = findVisibleButton(dialog, QObject::tr("Accept and download"));
        if (accept == nullptr) {
            watch->failures << QStringLiteral("no Accept and download button");
            stopRuntimeWatch(watch);
            reportRuntimeCheck(watch);
            return;
        }
        accept->click();
        watch->stage = 1;
        return;
    }
    if (watch->stage == 1 && dialog != nullptr) {
        const auto* bar = dialog->findChild<QProgressBar*>();
        if (bar != nullptr && (bar->maximum() == 0 || bar->value() > 0) && watch->result == -1) {
            saveShotInFolder(watch->check.shots, dialog, QStringLiteral("2-downloading.png"));
            watch->stage = 2;
        }
    }
    if (watch->result != -1) {
        finishRuntimeCheck(watch, dialog);
    }
}

HookRow runtimeCheckRow() {
    HookRow row;
    row.name = QStringLiteral("--plugin-runtime-check");
    row.value = ValueKind::Text;
    row.run = RunKind::Normal;
    // It fetches and installs a runtime from the network.
    row.needsTestHooks = true;
    row.withoutTestHooks = QStringLiteral("plugin-runtime-check: needs TANDRA_TEST_HOOKS=1");
    row.exitCodes = {0, 7};
    row.arm = [](HookFrame& frame, const QString& pluginId) {
        const GalleryServices studio = studioGalleryServices(*frame.client, {}, [](const QString&, int) {});
        pluginruntime::RuntimeServices services;
        services.galleryRequest = studio.galleryRequest;
        services.pluginRequest = studio.pluginRequest;
        services.offThread = studio.offThread;
        services.warn = studio.warn;
        services.liveActivity = studio.liveActivity;
        services.poll = studio.poll;
        auto clock = std::make_shared<QElapsedTimer>();
        startRuntimeCheck({frame.app, frame.window, pluginId,
                           switchValue(frame.arguments, QStringLiteral("--plugin-runtime-shots")), askPluginRuntime,
                           services, [clock] { return clock->isValid() ? clock->elapsed() : 0; }, {}});
        clock->start();
    };
    return row;
}

}  // namespace

QJsonObject askPluginRuntime(const QJsonObject& request) {
    // The studio's runtime requests go through the gallery's entry, which serialises and frees.
    return galleryRequest(request);
}

QDialog* findPluginRuntimeDialog() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == QLatin1String("PluginRuntime") && top->isVisible()) {
            return qobject_cast<QDialog*>(top);
        }
    }
    return nullptr;
}

void startRuntimeCheck(const RuntimeCheck& check) {
    auto watch = std::make_shared<RuntimeWatch>();
    watch->check = check;
    if (!check.shots.isEmpty()) {
        QDir().mkpath(check.shots);
    }
    watch->hardwareRequest = QJsonObject{{"op", "hardware_check"}, {"id", check.pluginId}, {"installed", true}};
    const QJsonObject hardware = check.ask(watch->hardwareRequest);
    watch->runtimeId = hardware.value("runtime").toObject().value("id").toString();
    watch->terms =
        check.ask(QJsonObject{{"op", "runtime_terms"}, {"id", check.pluginId}, {"runtime", watch->runtimeId}})
            .value("terms")
            .toObject();
    if (watch->runtimeId.isEmpty() || hardware.value("verdict").toString() == QLatin1String("none")) {
        watch->failures << QStringLiteral("the hardware check names no runtime: ") + runtimeCompactJson(hardware);
    }
    if (hardware.value("runtime_installed").isObject()) {
        watch->failures << QStringLiteral("the runtime was already installed before the check");
    }
    const qsizetype packages = watch->terms.value("packages").toArray().size();
    if (packages == 0) {
        watch->failures << QStringLiteral("no license terms");
    }
    if (!watch->failures.isEmpty()) {
        QTimer::singleShot(0, check.owner, [watch] { reportRuntimeCheck(watch); });
        return;
    }
    qInfo().noquote() << "plugin-runtime:" << check.pluginId << "needs its" << watch->runtimeId
                      << "runtime:" << packages << "package(s)";
    pluginruntime::offer(check.parent, check.services, check.pluginId,
                         watch->terms.value("plugin_name").toString(), hardware,
                         [watch](bool installed) { watch->result = installed ? 1 : 0; });
    watch->timer = new QTimer(check.owner);
    QObject::connect(watch->timer, &QTimer::timeout, watch->timer, [watch] { runtimeWatchTick(watch); });
    watch->timer->start(kRuntimeWatchTickMs);
}

std::vector<HookRow> pluginRuntimeHooks() {
    return {runtimeCheckRow()};
}

}  // namespace tandra::selftest
