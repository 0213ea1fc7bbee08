#include "selftest/hooks/sources/sources_manager_hook.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <memory>

#include "core/core_client.h"
#include "core/state_readers.h"
#include "selftest/harness/picture_variants.h"
#include "selftest/harness/report.h"
#include "selftest/harness/routines.h"
#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"
#include "selftest/hooks/sources/sources_manager_checks.h"
#include "sources/manager/sources_manager.h"
#include "sources/new_source_values.h"
#include "sources/typed_values.h"
#include "window/main_window.h"

namespace tandra::selftest {
namespace {
// Named within, so that a unity batch's other files' local names never meet these.
namespace manager_hook {

constexpr int kFinalStepMs = 900;
constexpr int kReportWaitMs = 15000;
constexpr int kReportSliceMs = 50;
constexpr int kMergeTickMs = 600;
constexpr int kConfirmPictureMs = 500;
constexpr int kGroupKindRole = Qt::UserRole + 1;
const QSize kManagerSize(1060, 700);
const QString kAudioType = QStringLiteral("tandra.audio_output");
const QString kPageType = QStringLiteral("tandra.browser");
const QString kServiceDomain = QStringLiteral("orbisk.tv");

QString sourceIdByName(const CoreClient& client, const QString& name) {
    for (const QJsonValue& source : client.readers().collection().value("sources").toArray()) {
        if (source.toObject().value("name").toString() == name) {
            return source.toObject().value("id").toString();
        }
    }
    return {};
}

QString lastSourceIdByName(const CoreClient& client, const QString& name) {
    QString id;
    for (const QJsonValue& source : client.readers().collection().value("sources").toArray()) {
        if (source.toObject().value("name").toString() == name) {
            id = source.toObject().value("id").toString();
        }
    }
    return id;
}

// A new source with its type's defaults and the values, as the add menu makes it; placed in the
// edited scene, or only made.
QString seedSource(CoreClient& client, const QString& typeId, const QString& name, const QJsonObject& values,
                   bool placed) {
    QJsonArray commands = newSourceValues(client, typeId, name, values, false, {});
    if (!placed) {
        commands = QJsonArray{commands.at(0)};
    }
    client.transact(QStringLiteral("Seed ") + name, commands);
    return sourceIdByName(client, name);
}

void seedDuplicates(CoreClient& client) {
    const QJsonObject device{{"device", typedText(QStringLiteral("default"))}};
    QString second;
    QString third;
    for (int n = 1; n <= 5; ++n) {
        const QString name = n == 1 ? QStringLiteral("Desktop audio") : QStringLiteral("Desktop audio %1").arg(n);
        const QString id = seedSource(client, kAudioType, name, device, n == 5);
        if (n == 2) {
            second = id;
        } else if (n == 3) {
            third = id;
        }
    }
    client.transact(QStringLiteral("Seed volume"),
                    QJsonArray{QJsonObject{{"cmd", "set_audio"},
                                           {"source", third},
                                           {"field", QJsonObject{{"field", "gain_db"}, {"value", -6.0}}}},
                               QJsonObject{{"cmd", "set_audio"},
                                           {"source", third},
                                           {"field", QJsonObject{{"field", "muted"}, {"value", true}}}}});
    client.transact(
        QStringLiteral("Seed automation"),
        QJsonArray{QJsonObject{
            {"cmd", "create_rule"},
            {"rule", QJsonObject{{"id", CoreClient::newId()},
                                 {"name", "Mute desktop"},
                                 {"enabled", true},
                                 {"trigger", QJsonObject{{"kind", "manual"}}},
                                 {"steps", QJsonArray{QJsonObject{
                                               {"kind", "set_muted"}, {"source", second}, {"to", "on"}}}}}}}});
    const QString page = QString::number(QRandomGenerator::global()->bounded(0x1000000), 16).rightJustified(6, '0');
    const QJsonObject url{{"url", QJsonObject{{"t", "url"},
                                              {"v", "https://" + kServiceDomain + "/overlay/stickers/" + page}}}};
    seedSource(client, kPageType, QStringLiteral("Alerts, sounds and stickers"), url, false);
    seedSource(client, kPageType, kServiceDomain, url, true);
}

struct MergeShots {
    QString base;
    bool managerSaved = false;
    int shown = 0;
    int ticks = 0;
};

// Each tick that finds a modal dialog pictures it: the first (the choice of the one to keep) is
// taken, the second (the confirmation) declined and the run ends.
void mergeDialogTick(const std::shared_ptr<MergeShots>& shots, QTimer* timer) {
    if (++shots->ticks > kPollTicks) {
        timer->stop();
        endRun(3);
        return;
    }
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) {
        return;
    }
    const bool first = shots->shown == 0;
    const bool saved = savePicture(dialog, shots->base + (first ? "-merge-pick.png" : "-merge-confirm.png"));
    ++shots->shown;
    if (first) {
        dialog->accept();
        return;
    }
    timer->stop();
    dialog->reject();
    QTimer::singleShot(0, qApp, [shots, saved] { endRun(shots->managerSaved && saved ? 0 : 3); });
}

// The confirmation the window shows for deleting (or removing from all scenes) the focus source,
// through the window's own action: its runner shows the sheet, pictures it 500 ms later as
// "<base>-confirm.png" and rejects it, so nothing changes. 0 when both pictures were written.
void confirmRemoval(SourcesManager& manager, const QString& focus, bool deleteSource,
                    const std::shared_ptr<MergeShots>& shots) {
    manager.selectSources({focus});
    int code = 3;
    bool asked = false;
    manager.dialogRunner = [shots, &code, &asked](QDialog* sheet) {
        asked = true;
        sheet->show();
        waitInLoop(kConfirmPictureMs);
        code = saveConfirmAndReject(sheet, shots->base, shots->managerSaved);
        return 0;
    };
    manager.removeEverywhere(deleteSource);
    manager.dialogRunner = {};
    endRun(asked ? code : 3);
}

void finalStep(const QPointer<SourcesManager>& manager, const QString& path, const QString& merge,
               const QString& focus, const QString& confirm) {
    if (manager.isNull()) {
        endRun(3);
        return;
    }
    // The window's report is read off the GUI thread: its picture waits for it.
    waitForCondition([manager] { return manager.isNull() || manager->settled(); }, kReportWaitMs, kReportSliceMs);
    if (manager.isNull()) {
        endRun(3);
        return;
    }
    auto shots = std::make_shared<MergeShots>();
    shots->base = pictureBase(path);
    shots->managerSaved = savePicture(manager, path);
    if (!confirm.isEmpty() && !focus.isEmpty()) {
        confirmRemoval(*manager, focus, confirm == QLatin1String("delete"), shots);
        return;
    }
    if (merge.isEmpty()) {
        endRun(shots->managerSaved ? 0 : 3);
        return;
    }
    auto* tree = manager->findChild<QTreeWidget*>(QStringLiteral("DuplicatesTree"));
    if (QTreeWidgetItem* row = tree != nullptr ? duplicateGroupRow(tree, numberIn(merge)) : nullptr) {
        tree->setCurrentItem(row);
    }
    QPushButton* button = nullptr;
    for (QPushButton* each : manager->findChildren<QPushButton*>()) {
        if (each->text() == QObject::tr("Merge into\u2026")) {
            button = each;
        }
    }
    if (button == nullptr || !button->isEnabled()) {
        endRun(3);
        return;
    }
    auto* timer = new QTimer(qApp);
    timer->setInterval(kMergeTickMs);
    QObject::connect(timer, &QTimer::timeout, timer, [shots, timer] { mergeDialogTick(shots, timer); });
    timer->start();
    QTimer::singleShot(0, button, [button = QPointer<QPushButton>(button)] {
        if (button && button->isEnabled()) {
            button->click();
        }
    });
}

void armSourcesManager(HookFrame& frame, const QString&) {
    if (frame.main == nullptr || frame.client == nullptr) {
        QTimer::singleShot(0, frame.app, [] { endRun(3); });
        return;
    }
    CoreClient& client = *frame.client;
    if (frame.arguments.contains(QStringLiteral("--sources-seed-dups"))) {
        seedDuplicates(client);
    }
    const QString focus = lastSourceIdByName(client, switchValue(frame.arguments, QStringLiteral("--sources-focus")));
    QElapsedTimer opening;
    opening.start();
    frame.main->showSourcesManager(focus, sourcesManagerTab(switchValue(frame.arguments, QStringLiteral("--sources-manager"))));
    reportLine(QStringLiteral("sources-manager: opened in %1 ms").arg(opening.elapsed()));
    QPointer<SourcesManager> manager = frame.main->findChild<SourcesManager*>();
    if (manager) {
        manager->resize(kManagerSize);
    }
    const auto armFinalStep = [manager, path = frame.picturePath,
                               merge = switchValue(frame.arguments, QStringLiteral("--sources-merge")), focus,
                               confirm = switchValue(frame.arguments, QStringLiteral("--sources-confirm"))] {
        QTimer::singleShot(kFinalStepMs, qApp, [=] { finalStep(manager, path, merge, focus, confirm); });
    };
    if (!sourcesChecksAsked(frame.arguments)) {
        armFinalStep();
        return;
    }
    // The checks wait on the window's report in nested loops: they run once the loop is up, and
    // the picture follows them.
    QTimer::singleShot(0, frame.app, [manager, client = frame.client, arguments = frame.arguments, path = frame.picturePath, focus, armFinalStep] {
        const int code = manager.isNull() ? 3 : runSourcesManagerChecks(*client, *manager, arguments, path, focus);
        if (code != 0) {
            endRun(code);
            return;
        }
        armFinalStep();
    });
}

}  // namespace manager_hook
}  // namespace

int sourcesManagerTab(const QString& value) {
    if (value == QLatin1String("scenes")) {
        return 1;
    }
    return value == QLatin1String("duplicates") ? 2 : 0;
}

QTreeWidgetItem* duplicateGroupRow(const QTreeWidget* tree, int n) {
    int seen = 0;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it != nullptr; ++it) {
        if ((*it)->data(0, manager_hook::kGroupKindRole).toString() == QLatin1String("same") && seen++ == n) {
            return *it;
        }
    }
    return nullptr;
}

HookRow sourcesManagerHook() {
    HookRow row;
    row.name = QStringLiteral("--sources-manager");
    row.value = ValueKind::Flag;
    row.run = RunKind::Picture;
    // The seeds and merges go into whatever collection is open.
    row.editsCollection = true;
    row.exitCodes = {0, 3, 4};
    row.arm = manager_hook::armSourcesManager;
    return row;
}

}  // namespace tandra::selftest
