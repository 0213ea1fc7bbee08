#include "selftest/hooks/automation/detect_fires_check.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSettings>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "automation/detect/detect_fires_dialog.h"
#include "automation/detect/detect_panel.h"
#include "core/core_client.h"
#include "selftest/harness/routines.h"
#include "selftest/harness/steps.h"
#include "sources/new_source_values.h"
#include "sources/typed_values.h"
#include "window/main_window.h"

namespace tandra::selftest {
namespace {

constexpr int kFiresStartMs = 0;
constexpr int kFiresWindowLimitMs = 3000;
// The detector looks ten times a second at a video that shows its picture from the first frame;
// only a hang takes this long.
constexpr int kFiresFireLimitMs = 30000;
constexpr int kFiresNarrowLimitMs = 2000;
// Reading two small pictures from disk takes this long only in a hang.
constexpr int kFiresPicturesLimitMs = 10000;
constexpr int kFiresSliceMs = 20;
const char* const kFiresDetectorName = "Leaderboard (check)";
const char* const kFiresRuleName = "Show the board";
const char* const kFiresLogKey = "automation/fire_log";

// The window's own texts: its row and detail labels are its own, its pieces of text shared.
QString firesText(const char* text) {
    return DetectFiresDialog::tr(text);
}
QString firesSharedText(const char* text) {
    return QCoreApplication::translate("QObject", text);
}

void firesReport(bool ok, const QString& what, int& failures) {
    qInfo().noquote() << firesReportLine(ok, what, failures);
}

// The "item" id of the first "add_item" command; empty when there is none.
QString firesAddItemIdOf(const QJsonArray& commands) {
    for (const QJsonValue& command : commands) {
        if (command.toObject().value(QStringLiteral("cmd")).toString() == QLatin1String("add_item")) {
            return command.toObject().value(QStringLiteral("item")).toObject().value(QStringLiteral("id")).toString();
        }
    }
    return {};
}

// Every "add_item" of the commands puts its layer in hidden.
QJsonArray firesHiddenLayers(QJsonArray commands) {
    for (qsizetype i = 0; i < commands.size(); ++i) {
        QJsonObject command = commands.at(i).toObject();
        if (command.value(QStringLiteral("cmd")).toString() == QLatin1String("add_item")) {
            QJsonObject item = command.value(QStringLiteral("item")).toObject();
            item.insert(QStringLiteral("visible"), false);
            command.insert(QStringLiteral("item"), item);
            commands.replace(i, command);
        }
    }
    return commands;
}

DetectFiresDialog* visibleFiresDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<DetectFiresDialog*>(widget); dialog != nullptr && dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

DetectPanel* firesDetectPanel(QWidget* main) {
    if (auto* panel = main->findChild<DetectPanel*>()) {
        return panel;
    }
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* panel = qobject_cast<DetectPanel*>(widget)) {
            return panel;
        }
    }
    return nullptr;
}

// The shortest text that reads back as the same number.
QString firesShortest(double value) {
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

int detectFiresRun(MainWindow* main, CoreClient& client, const QString& folder) {
    int failures = 0;
    main->show();
    const QDir dir(folder);
    bool inputs = true;
    for (const char* name : {"card.mp4", "ref-main.png", "ref-also.png"}) {
        const bool there = QFileInfo::exists(dir.filePath(QLatin1String(name)));
        firesReport(there, QStringLiteral("%1 is there").arg(QLatin1String(name)), failures);
        inputs = inputs && there;
    }
    if (!inputs) {
        return 1;
    }
    firesReport(CoreClient::fireLogEnabled(), QStringLiteral("the log is on by default"), failures);

    const QJsonArray card = newSourceValues(
        client, QStringLiteral("tandra.media"), QStringLiteral("Card"),
        QJsonObject{{"files", typedOpaque(QJsonArray{dir.filePath(QStringLiteral("card.mp4"))})}, {"loop", typedBool(true)}},
        false, {});
    firesReport(client.transact(QStringLiteral("Card"), card), QStringLiteral("a looping video \"Card\" on air"), failures);
    const QString sourceId = card.isEmpty() ? QString() : card.at(0).toObject().value(QStringLiteral("id")).toString();

    const QJsonArray board =
        firesHiddenLayers(newSourceValues(client, QStringLiteral("tandra.color"), QStringLiteral("Board"), {}, false, {}));
    firesReport(client.transact(QStringLiteral("Board"), board), QStringLiteral("a hidden layer \"Board\""), failures);
    const QString boardItem = firesAddItemIdOf(board);

    const QString detectorId = CoreClient::newId();
    const QJsonObject detector{
        {"id", detectorId},
        {"name", kFiresDetectorName},
        {"enabled", true},
        {"watch", QJsonArray{QJsonObject{{"source", sourceId}}}},
        {"region", QJsonArray{1.0 / 16, 1.0 / 12, 5.0 / 32, 1.0 / 9}},
        {"margin", 0.25},
        {"reference", QJsonObject{{"kind", "image"}, {"file", dir.filePath(QStringLiteral("ref-main.png"))}, {"source_height", 360}}},
        {"also", QJsonArray{QJsonObject{{"kind", "image"},
                                        {"file", dir.filePath(QStringLiteral("ref-also.png"))},
                                        {"source_height", 360},
                                        {"region", QJsonArray{0.75, 1.0 / 12, 5.0 / 32, 1.0 / 9}}}}},
        {"rate_hz", 10},
        {"steadiness", "steady"},
        {"enter", 0.84},
        {"exit", 0.65}};
    firesReport(client.transact(QStringLiteral("Detector"), QJsonArray{QJsonObject{{"cmd", "create_detector"}, {"detector", detector}}}),
           QStringLiteral("a detector with a main and an \"also\" picture"), failures);

    const QJsonObject rule{
        {"id", CoreClient::newId()},
        {"name", kFiresRuleName},
        {"enabled", true},
        {"trigger", QJsonObject{{"kind", "detect"}, {"detector", detectorId}, {"start", "any"}, {"stop", "none"}}},
        {"steps", QJsonArray{QJsonObject{{"kind", "set_item_visible"}, {"item", boardItem}, {"visible", true}}}},
        {"concurrency", "restart"},
        {"put_back", true}};
    firesReport(client.transact(QStringLiteral("Rule"), QJsonArray{QJsonObject{{"cmd", "create_rule"}, {"rule", rule}}}),
           QStringLiteral("an automation it drives"), failures);

    QToolButton* firesButton = nullptr;
    if (DetectPanel* panel = firesDetectPanel(main)) {
        for (QToolButton* button : panel->findChildren<QToolButton*>()) {
            if (button->text() == DetectPanel::tr("Recent fires")) {
                firesButton = button;
            }
        }
    }
    firesReport(firesButton != nullptr, QStringLiteral("Duvuva Zizovu has \"Recent fires\""), failures);
    if (firesButton == nullptr) {
        return 1;
    }
    firesButton->click();
    const bool opened = waitForCondition([] { return visibleFiresDialog() != nullptr; }, kFiresWindowLimitMs, kFiresSliceMs);
    firesReport(opened, QStringLiteral("it opens the window"), failures);
    if (!opened) {
        return 1;
    }
    DetectFiresDialog* window = visibleFiresDialog();
    auto* list = window->findChild<QTreeWidget*>();
    firesReport(list != nullptr, QStringLiteral("with a list"), failures);
    if (list == nullptr) {
        return 1;
    }
    const bool fired = waitForCondition([list] { return list->topLevelItemCount() >= 1; }, kFiresFireLimitMs, kFiresSliceMs);
    firesReport(fired, QStringLiteral("the fire appears in the window"), failures);
    if (!fired) {
        qInfo().noquote() << QStringLiteral("detect-fires: status ") +
                                 QString::fromUtf8(QJsonDocument(client.detectorStates()).toJson(QJsonDocument::Compact));
        return 1;
    }

    // The window reads a fire's pictures on a pool thread and shows them once read.
    const auto picturesRead = [window] {
        waitForCondition([window] { return !window->picturesPending(); }, kFiresPicturesLimitMs, kFiresSliceMs);
    };
    picturesRead();
    QTreeWidgetItem* item = list->topLevelItem(list->topLevelItemCount() - 1);
    firesReport(item->text(1) == firesText("Seen"), QStringLiteral("\"Seen\" (%1)").arg(item->text(1)), failures);
    firesReport(item->text(2) == QLatin1String(kFiresDetectorName), QStringLiteral("the detector (%1)").arg(item->text(2)), failures);
    firesReport(item->text(3) == QLatin1String("Card"), QStringLiteral("the source by name (%1)").arg(item->text(3)), failures);
    firesReport(item->text(4) == firesSharedText("also %1").arg(1) + QStringLiteral(" \u00b7 ref-also.png"),
           QStringLiteral("the picture that matched (%1)").arg(item->text(4)), failures);
    firesReport(item->text(5).contains(firesSharedText("seen at %1").arg(QStringLiteral("84 %"))),
           QStringLiteral("its score against the threshold (%1)").arg(item->text(5)), failures);
    firesReport(!item->icon(0).isNull(), QStringLiteral("a thumbnail of the matched part"), failures);

    list->setCurrentItem(item);
    picturesRead();
    QString details;
    int pictures = 0;
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (label->textFormat() == Qt::RichText) {
            details = label->text();
        }
        if (!label->pixmap().isNull()) {
            ++pictures;
        }
    }
    firesReport(details.contains(QLatin1String("ref-main.png")) && details.contains(firesText("Runner-up")),
           QStringLiteral("the details name the runner-up (the main picture)"), failures);
    firesReport(details.contains(QLatin1String(kFiresRuleName)) && details.contains(QLatin1String("started")),
           QStringLiteral("and the automation it started"), failures);
    firesReport(pictures == 2, QStringLiteral("the frame and the matched part are shown (%1 pictures)").arg(pictures), failures);

    const QJsonArray fires = client.recentFires(detectorId);
    const QJsonObject fire = fires.isEmpty() ? QJsonObject() : fires.last().toObject();
    const QDir logFolder(client.fireLogStatus().value(QStringLiteral("folder")).toString());
    QFile events(logFolder.filePath(QStringLiteral("events.jsonl")));
    const QString fireId = fire.value(QStringLiteral("id")).toString();
    firesReport(events.open(QIODevice::ReadOnly) && !fireId.isEmpty() && events.readAll().contains(fireId.toUtf8()),
           QStringLiteral("events.jsonl in %1 has it").arg(logFolder.path()), failures);
    const QString regionPng = fire.value(QStringLiteral("region_png")).toString();
    const QString frameJpg = fire.value(QStringLiteral("frame_jpg")).toString();
    firesReport(!regionPng.isEmpty() && !frameJpg.isEmpty() && QFileInfo::exists(logFolder.filePath(regionPng)) &&
               QFileInfo::exists(logFolder.filePath(frameJpg)),
           QStringLiteral("and its two pictures"), failures);
    const double matched = fire.value(QStringLiteral("matched")).toObject().value(QStringLiteral("score")).toDouble();
    const double runnerUp = fire.value(QStringLiteral("runner_up")).toObject().value(QStringLiteral("score")).toDouble();
    firesReport(matched >= 0.84 && runnerUp < matched,
           QStringLiteral("matched %1, runner-up %2").arg(firesShortest(matched), firesShortest(runnerUp)), failures);

    auto* menu = window->findChild<QComboBox*>();
    const int entry = menu == nullptr ? -1 : menu->findData(detectorId, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    firesReport(menu != nullptr && entry > 0, QStringLiteral("the detector menu lists it"), failures);
    if (menu != nullptr) {
        menu->setCurrentIndex(entry);
        waitForCondition([list] { return list->topLevelItemCount() >= 1; }, kFiresNarrowLimitMs, kFiresSliceMs);
        firesReport(list->topLevelItemCount() == fires.size(),
               QStringLiteral("narrowed to it: %1 fire(s)").arg(list->topLevelItemCount()), failures);
    }

    const QString picture = dir.filePath(QStringLiteral("recent-fires.png"));
    window->grab().save(picture);

    auto* logBox = window->findChild<QCheckBox*>();
    firesReport(logBox != nullptr && logBox->isChecked(), QStringLiteral("\"Keep a log of why detectors fire\" is ticked"), failures);
    if (logBox != nullptr) {
        logBox->click();
        firesReport(!QSettings().value(QLatin1String(kFiresLogKey), true).toBool() &&
                   !client.fireLogStatus().value(QStringLiteral("enabled")).toBool(),
               QStringLiteral("unticked: saved off, and the log stops"), failures);
        logBox->click();
        firesReport(QSettings().value(QLatin1String(kFiresLogKey), false).toBool() &&
                   client.fireLogStatus().value(QStringLiteral("enabled")).toBool(),
               QStringLiteral("ticked again: on"), failures);
    }
    window->close();
    qInfo().noquote() << QStringLiteral("detect-fires: screenshot ") + picture;
    if (failures == 0) {
        qInfo().noquote() << QStringLiteral("detect-fires: ok");
    }
    return failures == 0 ? 0 : 1;
}

}  // namespace

QString firesReportLine(bool ok, const QString& what, int& failures) {
    if (!ok) {
        ++failures;
    }
    return (ok ? QStringLiteral("detect-fires: ok    ") : QStringLiteral("detect-fires: FAIL  ")) + what;
}

HookRow detectFiresHook() {
    HookRow row;
    row.name = QStringLiteral("--detect-fires");
    row.value = ValueKind::Path;
    row.run = RunKind::Normal;
    row.editsCollection = true;
    row.needsValue = true;
    row.exitCodes = {0, 1, 2};
    row.arm = [](HookFrame& frame, const QString& folder) {
        MainWindow* main = frame.main;
        CoreClient* client = frame.client;
        QTimer::singleShot(kFiresStartMs, frame.app, [main, client, folder] {
            endRun(main != nullptr && client != nullptr ? detectFiresRun(main, *client, folder) : 1);
        });
    };
    return row;
}

}  // namespace tandra::selftest
