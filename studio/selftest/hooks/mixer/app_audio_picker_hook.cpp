#include "selftest/hooks/mixer/app_audio_picker_hook.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include <memory>

#include "core/core_client.h"
#include "mixer/apps/application_audio_popup.h"
#include "mixer/apps/application_lists.h"
#include "panels/layers_panel.h"
#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"

namespace tandra::selftest {
namespace {

constexpr int kPickerCheckMs = 2500;
// Only a hang keeps the lists out this long.
constexpr int kListsBoundMs = 30000;

QString popupText(const char* text) {
    return QCoreApplication::translate("tandra::ApplicationAudioPopup", text);
}

struct PickerRun {
    CoreClient* client = nullptr;
    QRect area;
    QString picture;
    QJsonObject fixture;
};

void settle() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

QStringList rowTexts(const QListWidget& list) {
    QStringList texts;
    for (int row = 0; row < list.model()->rowCount(); ++row) {
        texts << list.model()->index(row, 0).data(Qt::DisplayRole).toString();
    }
    return texts;
}

bool chooseApplication(QListWidget& list, const QString& text) {
    const QModelIndexList found =
        list.model()->match(list.model()->index(0, 0), Qt::DisplayRole, text, 1, Qt::MatchExactly);
    if (found.isEmpty()) {
        return false;
    }
    list.setCurrentIndex(found.first());
    list.scrollTo(found.first(), QAbstractItemView::PositionAtCenter);
    emit list.activated(found.first());
    settle();
    return true;
}

void savePopup(ApplicationAudioPopup& popup, const QString& path, bool* saved = nullptr) {
    popup.list()->viewport()->repaint();
    settle();
    const bool written = popup.grab(QRect(QPoint(0, 0), QSize(-1, -1))).save(path);
    if (saved != nullptr) {
        *saved = written;
    }
}

int checkPicker(const PickerRun& run) {
    ApplicationAudioPopup* popup = ApplicationAudioPopup::current();
    if (popup == nullptr || !popup->isVisible()) {
        qInfo().noquote() << "app-audio-picker: FAIL no picker";
        return 6;
    }
    bool c1 = false;
    savePopup(*popup, run.picture, &c1);
    const bool c2 = run.area.contains(popup->frameGeometry()) && popup->height() <= popup->maximumHeight();
    const QStringList rows = rowTexts(*popup->list());
    bool c3 = false;
    for (const QPushButton* button : popup->findChildren<QPushButton*>()) {
        c3 = c3 || (button->text() == popupText("Browse…") && button->isVisible());
    }
    bool done = false;
    for (const QPushButton* button : popup->findChildren<QPushButton*>()) {
        done = done || (button->text() == popupText("Done") && button->isVisible());
    }
    const bool c4 = popup->isWindow() && popup->windowType() == Qt::Tool &&
                    !popup->windowFlags().testFlag(Qt::WindowStaysOnTopHint) && !popup->windowTitle().isEmpty() &&
                    done;
    popup->searchField()->setText(QStringLiteral("for"));
    settle();
    savePopup(*popup, pickerPictureBeside(run.picture, QStringLiteral("-search.")));
    popup->searchField()->setText(QStringLiteral("zzzz no such app zzzz"));
    bool c5 = true;
    const QAbstractItemModel& model = *popup->list()->model();
    for (int row = 0; row < model.rowCount(); ++row) {
        c5 = c5 && !model.flags(model.index(row, 0)).testFlag(Qt::ItemIsSelectable);
    }
    QStringList expected;
    for (const QJsonValue& text : run.fixture.value("expect").toArray()) {
        expected << text.toString();
    }
    bool c6 = true;
    QString flow;
    if (!run.fixture.isEmpty()) {
        popup->searchField()->clear();
        settle();
        const QStringList before = applicationSourceIds(run.client->readers());
        const bool first = chooseApplication(*popup->list(), QStringLiteral("Fortnite"));
        const QStringList afterFirst = applicationSourceIds(run.client->readers());
        const bool second = popup != nullptr && chooseApplication(*popup->list(), QStringLiteral("ARC Raiders"));
        const QStringList afterSecond = applicationSourceIds(run.client->readers());
        const QString last = afterSecond.isEmpty() ? QString() : afterSecond.last();
        const QString name = last.isEmpty() ? QString()
                                            : run.client->readers()
                                                  .source(last)
                                                  .value("props")
                                                  .toObject()
                                                  .value("values")
                                                  .toObject()
                                                  .value("application")
                                                  .toObject()
                                                  .value("v")
                                                  .toObject()
                                                  .value("name")
                                                  .toString();
        settle();
        savePopup(*popup, pickerPictureBeside(run.picture, QStringLiteral("-chosen.")));
        c6 = first && second && popup->isVisible() && afterFirst.size() == before.size() + 1 &&
             afterSecond == afterFirst && last == popup->ownerKey() && name == QLatin1String("ARC Raiders");
        flow = QStringLiteral(" flow=%1 sources %2->%3->%4 follows=%5")
                   .arg(c6 ? QStringLiteral("ok") : QStringLiteral("FAIL"))
                   .arg(before.size())
                   .arg(afterFirst.size())
                   .arg(afterSecond.size())
                   .arg(name);
    }
    const bool c7 = popup->searchField()->isVisible();
    const bool c8 = expected.isEmpty() || expected == rows;
    const bool passed = c1 && c2 && c3 && c4 && c5 && c6 && c7 && c8;
    qInfo().noquote() << QStringLiteral("app-audio-picker: %1 size=%2x%3 at=%4,%5 screen=%6x%7 rows=[%8]%9")
                             .arg(passed ? QStringLiteral("ok") : QStringLiteral("FAIL"))
                             .arg(popup->width())
                             .arg(popup->height())
                             .arg(popup->x())
                             .arg(popup->y())
                             .arg(run.area.width())
                             .arg(run.area.height())
                             .arg(rows.join(QStringLiteral(" | ")), flow);
    return passed ? 0 : 6;
}

// The check waits for both lists to have come in from their background jobs.
void checkOnceListed(const PickerRun& run) {
    QElapsedTimer clock;
    clock.start();
    const ApplicationLists& lists = ApplicationLists::instance();
    while (!(lists.hasRunning() && lists.hasInstalled()) && clock.elapsed() < kListsBoundMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    settle();
    endRun(checkPicker(run));
}

}  // namespace

QStringList applicationSourceIds(const StateReaders& state) {
    QStringList ids;
    for (const QJsonValue& value : state.collection().value("sources").toArray()) {
        const QJsonObject source = value.toObject();
        const QJsonObject application =
            source.value("props").toObject().value("values").toObject().value("application").toObject();
        if (!application.value("v").toObject().isEmpty()) {
            ids << source.value("id").toString();
        }
    }
    return ids;
}

QString pickerPictureBeside(const QString& path, const QString& tag) {
    const QFileInfo info(path);
    return QDir(info.path()).filePath(info.completeBaseName() + tag + info.suffix());
}

HookRow appAudioPickerHook() {
    HookRow row;
    row.name = QStringLiteral("--app-audio-picker");
    row.value = ValueKind::Text;
    row.run = RunKind::Picture;
    row.editsCollection = true;
    row.exitCodes = {0, 5, 6};
    row.arm = [](HookFrame& frame, const QString& value) {
        QWidget* window = frame.window;
        const QString size = switchValue(frame.arguments, QStringLiteral("--size"));
        const QStringList sides = size.split(QLatin1Char('x'));
        window->resize(sides.size() == 2 && numberIn(sides.at(0)) > 0 && numberIn(sides.at(1)) > 0
                           ? QSize(numberIn(sides.at(0)), numberIn(sides.at(1)))
                           : QSize(1440, 900));
        window->show();
        auto* layers = window->findChild<LayersPanel*>();
        const QScreen* screen = window->screen();
        auto run = std::make_shared<PickerRun>();
        run->client = frame.client;
        run->picture = frame.picturePath;
        ApplicationSources sources;
        if (value != QLatin1String("live")) {
            QFile file(value);
            if (layers == nullptr || screen == nullptr || !file.open(QIODevice::ReadOnly)) {
                QTimer::singleShot(0, frame.app, [] { endRun(5); });
                return;
            }
            run->fixture = QJsonDocument::fromJson(file.readAll()).object();
            const QJsonObject running = run->fixture.value("running").toObject();
            const QJsonObject installed = run->fixture.value("installed").toObject();
            sources.running = [running] { return running; };
            sources.installed = [installed](bool) { return installed; };
        }
        if (layers == nullptr || screen == nullptr) {
            QTimer::singleShot(0, frame.app, [] { endRun(5); });
            return;
        }
        run->area = screen->availableGeometry();
        layers->showApplicationAudioPicker(run->area.bottomRight(), sources);
        QTimer::singleShot(kPickerCheckMs, frame.app, [run] { checkOnceListed(*run); });
    };
    return row;
}

}  // namespace tandra::selftest
