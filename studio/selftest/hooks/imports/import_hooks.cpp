#include "selftest/hooks/imports/import_hooks.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QTextEdit>
#include <QTimer>

#include <memory>

#include "core/core_client.h"
#include "selftest/harness/report.h"
#include "selftest/harness/steps.h"
#include "sources/meld_import_dialog.h"
#include "window/main_window.h"

namespace tandra::selftest {
namespace {

constexpr int kFirstStepMs = 1000;
constexpr int kObsBoxAfterMs = 500;
constexpr int kMeldTickMs = 100;
constexpr int kMeldBoxWaitMs = 60000;
constexpr int kFailed = 8;

QString tr(const char* text) {
    return QCoreApplication::translate("QObject", text);
}

QString detailsText(QMessageBox* box, bool* visible) {
    auto* details = box->findChild<QTextEdit*>();
    *visible = details != nullptr && details->isVisible();
    return details != nullptr ? details->toPlainText() : QString();
}

// The last of the box's buttons with that text.
QAbstractButton* lastButton(QMessageBox* box, const QString& text) {
    QAbstractButton* found = nullptr;
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == text) {
            found = button;
        }
    }
    return found;
}

void finish(const QString& name, const QStringList& failures) {
    reportLine(QStringLiteral("%1: %2").arg(
        name, failures.isEmpty() ? QStringLiteral("ok")
                                 : QStringLiteral("FAIL ") + failures.join(QStringLiteral("; "))));
    endRun(failures.isEmpty() ? 0 : kFailed);
}

QStringList sceneNames(const CoreClient& client) {
    QStringList names;
    const QJsonValue scenes = client.readers().collection().value(QLatin1String("scenes"));
    const auto add = [&](const QJsonValue& scene) {
        names.append(scene.toObject().value(QLatin1String("name")).toString());
    };
    if (scenes.isArray()) {
        for (const QJsonValue& scene : scenes.toArray()) {
            add(scene);
        }
    } else {
        for (const QJsonValue& scene : scenes.toObject()) {
            add(scene);
        }
    }
    return names;
}

void armObsCheck(HookFrame& frame, const QString& path) {
    MainWindow* main = frame.main;
    QWidget* window = frame.window;
    const ImportBoxExpected expected = importBoxExpected(frame.arguments);
    QTimer::singleShot(kFirstStepMs, window, [main, window, path, expected] {
        auto failures = std::make_shared<QStringList>();
        auto checked = std::make_shared<bool>(false);
        QTimer::singleShot(kObsBoxAfterMs, window, [failures, checked, expected] {
            *checked = true;
            failures->append(checkObsImportBox(QApplication::activeModalWidget(), expected));
        });
        if (main == nullptr) {
            failures->append(QStringLiteral("no main window"));
        } else {
            main->importObsCollection(path);
        }
        if (!*checked) {
            failures->append(QStringLiteral("no import box"));
        }
        finish(QStringLiteral("import-report"), *failures);
    });
}

void armMeldCheck(HookFrame& frame, const QString& path) {
    MainWindow* main = frame.main;
    QWidget* window = frame.window;
    CoreClient* client = frame.client;
    QApplication* app = frame.app;
    QTimer::singleShot(kFirstStepMs, window, [main, window, client, app, path] {
        auto failures = std::make_shared<QStringList>();
        if (main == nullptr) {
            finish(QStringLiteral("meld-import"), {QStringLiteral("no main window")});
            return;
        }
        QMenu menu;
        main->fillCollectionMenu(&menu);
        bool listed = false;
        for (const QAction* action : menu.actions()) {
            listed = listed || action->text() == tr("Import from Meld\u2026");
        }
        if (!listed) {
            failures->append(QStringLiteral("no Import from Meld\u2026 in the Collection menu"));
        }
        {
            std::unique_ptr<QFileDialog> picker(makeMeldImportDialog(window));
            auto* hint = picker->findChild<QLabel*>(QStringLiteral("meldImportHint"));
            if (hint == nullptr || !hint->text().contains(QLatin1String("Export Session"))) {
                failures->append(QStringLiteral("the picker doesn't say how to make the file"));
            }
            if (!picker->nameFilters().join(QLatin1Char(' ')).contains(QLatin1String("*.json"))) {
                failures->append(QStringLiteral("the picker doesn't pick .json"));
            }
        }
        auto* poll = new QTimer(app);
        auto waited = std::make_shared<int>(0);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, waited, failures] {
            QWidget* modal = QApplication::activeModalWidget();
            if (qobject_cast<QMessageBox*>(modal) == nullptr) {
                *waited += kMeldTickMs;
                if (*waited >= kMeldBoxWaitMs) {
                    failures->append(QStringLiteral("no import box"));
                    poll->stop();
                }
                return;
            }
            poll->stop();
            failures->append(checkMeldImportBox(modal));
        });
        poll->start(kMeldTickMs);
        main->importMeldSession(path);
        poll->stop();
        const QStringList scenes = sceneNames(*client);
        if (!scenes.contains(QLatin1String("Scene 1")) || !scenes.contains(QLatin1String("Group"))) {
            failures->append(QStringLiteral("Meld's scenes aren't open: ") + scenes.join(QStringLiteral(", ")));
        }
        finish(QStringLiteral("meld-import"), *failures);
    });
}

HookRow importRow(const QString& name, std::function<void(HookFrame&, const QString&)> arm) {
    HookRow row;
    row.name = name;
    row.value = ValueKind::Path;
    row.run = RunKind::Normal;
    // The import makes a collection beside the open one and may open it.
    row.editsCollection = true;
    row.exitCodes = {0, kFailed};
    row.arm = std::move(arm);
    return row;
}

}  // namespace

ImportBoxExpected importBoxExpected(const QStringList& arguments) {
    const qsizetype at = arguments.indexOf(QStringLiteral("--import-report-expect"));
    const QString value = at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : QString();
    const QStringList parts = value.split(QLatin1Char('|'));
    if (parts.size() == 2) {
        return {parts.at(0), parts.at(1)};
    }
    // What the import says of a screen capture whose display is still to be picked, in one
    // capture's words and in several's, and the report's line of such captures.
    return {QStringLiteral("display or window"), QStringLiteral("Screen and window captures")};
}

QStringList checkObsImportBox(QWidget* modal, const ImportBoxExpected& expected) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box == nullptr) {
        return {QStringLiteral("no import box")};
    }
    QStringList failures;
    const QString upFront = box->informativeText();
    if (!upFront.contains(tr("Details below.")) || !upFront.contains(expected.summary)) {
        failures.append(QStringLiteral("nothing said up front: ") + upFront);
    }
    bool open = false;
    const QString report = detailsText(box, &open);
    if (!open || !report.contains(expected.reportLine)) {
        failures.append(QStringLiteral("the report isn't open below: ") + report);
    }
    QStringList texts;
    for (const QAbstractButton* button : box->buttons()) {
        texts.append(button->text());
    }
    QAbstractButton* later = lastButton(box, tr("Later"));
    if (!texts.contains(tr("Open it")) || later == nullptr) {
        failures.append(QStringLiteral("Open it / Later: ") + texts.join(QStringLiteral(" | ")));
    }
    if (later != nullptr) {
        later->click();
    } else {
        box->reject();
    }
    return failures;
}

QStringList checkMeldImportBox(QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box == nullptr) {
        return {QStringLiteral("no import box")};
    }
    QStringList failures;
    if (box->windowTitle() != tr("Import from Meld")) {
        failures.append(QStringLiteral("box title: ") + box->windowTitle());
    }
    const QString upFront = box->informativeText();
    if (!upFront.contains(tr("Details below.")) || !upFront.contains(QLatin1String("device picked"))) {
        failures.append(QStringLiteral("nothing said up front: ") + upFront);
    }
    bool open = false;
    if (!detailsText(box, &open).contains(QLatin1String("Couldn't bring over")) || !open) {
        failures.append(QStringLiteral("the report isn't open below"));
    }
    if (QAbstractButton* openIt = lastButton(box, tr("Open it"))) {
        openIt->click();
    } else {
        failures.append(QStringLiteral("no Open it"));
        box->reject();
    }
    return failures;
}

std::vector<HookRow> importHooks() {
    return {importRow(QStringLiteral("--import-report-check"), armObsCheck),
            importRow(QStringLiteral("--meld-import-check"), armMeldCheck)};
}

}  // namespace tandra::selftest
