#include "selftest/hooks/live/destination_audio_hook.h"

#include <QApplication>
#include <QFrame>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QTimer>

#include <memory>

#include "core/core_client.h"
#include "live/go_live_dialog.h"
#include "live/platforms/platforms_dialog.h"
#include "selftest/harness/report.h"
#include "selftest/harness/steps.h"
#include "window/live/destinations.h"
#include "window/live/live_control.h"
#include "window/main_window.h"

namespace tandra::selftest {
namespace {

constexpr int kDestinationAudioCheckMs = 800;
constexpr int kDestinationAudioFailed = 6;
const QString kAudioYouTube = QStringLiteral("audio-youtube");
const QString kAudioTwitch = QStringLiteral("audio-twitch");
const QString kAudioWhipUrl = QStringLiteral("https://127.0.0.1:9/whip");
const QString kAudioYouTubeServer = QStringLiteral("rtmp://127.0.0.1:1935/live2");
const QString kFullMix = QStringLiteral("full");
const QString kVodSafeMix = QStringLiteral("vod_safe");
const QString kAudioMix = QStringLiteral("audio_mix");
const QStringList kDestinationAudioSettings{QStringLiteral("destinations/platforms"), QStringLiteral("destinations/whip"),
                                            QStringLiteral("destinations/on")};

// The settings the check replaces, as they were; put back when the check ends.
class KeptDestinationSettings {
  public:
    KeptDestinationSettings() {
        QSettings settings;
        for (const QString& key : kDestinationAudioSettings) {
            if (settings.contains(key)) {
                kept_.insert(key, settings.value(key));
            }
        }
    }
    void putBack() const {
        QSettings settings;
        for (const QString& key : kDestinationAudioSettings) {
            if (kept_.contains(key)) {
                settings.setValue(key, kept_.value(key));
            } else {
                settings.remove(key);
            }
        }
    }

  private:
    QVariantMap kept_;
};

QJsonObject savedAudioDestination(const QString& id) {
    for (const QJsonValue& one : destinations::savedPlatforms()) {
        if (one.toObject().value(QStringLiteral("id")).toString() == id) {
            return one.toObject();
        }
    }
    return {};
}

void clickSave(QWidget* window) {
    const QString save = QCoreApplication::translate("tandra::PlatformsDialog", "Save");
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (button->text() == save) {
            button->click();
        }
    }
}

PlatformsDialog* audioEditor(const HookFrame& frame) {
    return PlatformsDialog::openEditor(savedAudioDestination(kAudioYouTube), frame.client->readers().mainCanvas(),
                                       frame.main, frame.client->readers().activeVerticalCanvas());
}

void seedAudioDestinations() {
    destinations::storeSavedPlatforms(QJsonArray{
        QJsonObject{{"id", kAudioYouTube}, {"platform", "youtube"}, {"name", "YouTube"}, {"server", kAudioYouTubeServer},
                    {"canvas", "main"}, {kAudioMix, kVodSafeMix}},
        QJsonObject{{"id", kAudioTwitch}, {"platform", "twitch"}, {"name", "Twitch"},
                    {"server", "rtmp://127.0.0.1:1935/app"}, {"canvas", "main"}}});
    QSettings().setValue(QStringLiteral("destinations/whip"),
                         QString::fromUtf8(QJsonDocument(QJsonArray{QJsonObject{
                                                             {"id", "audio-whip"}, {"name", "My server"}, {"url", kAudioWhipUrl}}})
                                               .toJson(QJsonDocument::Compact)));
    for (const QString& key : {QStringLiteral("platform:") + kAudioYouTube, QStringLiteral("platform:") + kAudioTwitch, kAudioWhipUrl}) {
        destinations::setOn(key, true);
    }
}

void turnEventLoop(int times) {
    for (int i = 0; i < times; ++i) {
        QApplication::processEvents();
    }
}

// The last record of the list for which `matches` holds; empty when none does.
QJsonObject lastWith(const QJsonArray& records, const std::function<bool(const QJsonObject&)>& matches) {
    QJsonObject found;
    for (const QJsonValue& one : records) {
        if (matches(one.toObject())) {
            found = one.toObject();
        }
    }
    return found;
}

class DestinationAudioCheck {
  public:
    DestinationAudioCheck(const HookFrame& frame, QPointer<PlatformsDialog> editor)
        : frame_(frame), editor_(std::move(editor)) {}

    int run() {
        checkEditWindow();
        checkGoingLive();
        checkSheet();
        reportLine(QStringLiteral("destination-audio: %1").arg(ok_ ? QStringLiteral("ok") : QStringLiteral("FAIL")));
        return ok_ ? 0 : kDestinationAudioFailed;
    }

  private:
    void check(bool holds, const QString& what) {
        if (!holds) {
            ok_ = false;
            reportLine(QStringLiteral("destination-audio: FAIL %1").arg(what));
        }
    }

    void checkEditWindow() {
        QComboBox* box = audioSentBox(editor_);
        check(box != nullptr && box->isVisible() && audioBoxShows(box, kVodSafeMix),
              QStringLiteral("the Edit window shows the saved Audio sent"));
        bool told = false;
        if (editor_ != nullptr) {
            for (const QLabel* label : editor_->findChildren<QLabel*>()) {
                told = told || (label->isVisible() && label->text().contains(QLatin1String("won't hear your Live-only sources")));
            }
        }
        check(told, QStringLiteral("the Edit window says live viewers won't hear them"));
        check(editor_ != nullptr && savePicture(editor_, frame_.picturePath), QStringLiteral("the Edit window's snapshot"));
        if (editor_ != nullptr) {
            chooseAudio(box, kFullMix);
            clickSave(editor_);
        }
        check(editor_ != nullptr && editor_->result() == QDialog::Accepted &&
                  !savedAudioDestination(kAudioYouTube).contains(kAudioMix),
              QStringLiteral("Save with the full mix leaves audio_mix off"));

        // Reopened as the Edit window was first opened; not shown.
        PlatformsDialog* again = audioEditor(frame_);
        QComboBox* reopened = audioSentBox(again);
        check(reopened != nullptr && audioBoxShows(reopened, kFullMix), QStringLiteral("reopened: the full mix"));
        chooseAudio(reopened, kVodSafeMix);
        clickSave(again);
        const QJsonObject saved = savedAudioDestination(kAudioYouTube);
        check(saved.value(kAudioMix).toString() == kVodSafeMix, QStringLiteral("Save with VOD-safe keeps it on the destination"));
        check(saved.value(QStringLiteral("server")).toString() == kAudioYouTubeServer,
              QStringLiteral("the rest of the destination is kept"));
    }

    void checkGoingLive() {
        const QJsonArray starting = frame_.main->live()->destinationsToStart();
        youtube_ = lastWith(starting, [](const QJsonObject& one) { return one.value("dest").toString() == kAudioYouTube; });
        twitch_ = lastWith(starting, [](const QJsonObject& one) { return one.value("dest").toString() == kAudioTwitch; });
        server_ = lastWith(starting, [](const QJsonObject& one) { return one.value("kind").toString() == "whip"; });
        check(youtube_.value(kAudioMix).toString() == kVodSafeMix, QStringLiteral("Go live sends YouTube's Audio sent"));
        check(!twitch_.isEmpty() && !twitch_.contains(kAudioMix) && !server_.isEmpty() && !server_.contains(kAudioMix),
              QStringLiteral("the others send the full mix"));
    }

    void checkSheet() {
        auto* sheet = new GoLiveDialog(
            QJsonArray{QJsonObject{{"kind", "orbisk"}, {"user", "audiocheck"}, {"protocol", "quillet"}}, youtube_, twitch_, server_},
            frame_.main);
        sheet->show();
        sheet->setMaximumHeight(1200);
        sheet->resize(sheet->width(), 1200);
        turnEventLoop(5);
        check(sheet->findChildren<QComboBox*>(QStringLiteral("AudioSent")).size() == 3,
              QStringLiteral("the sheet offers Audio sent to the platforms and the server, not Orbisk"));
        const QList<QFrame*> drawers = sheet->findChildren<QFrame*>(QStringLiteral("GoLiveDrawer"));
        bool filled = drawers.size() == 3;
        check(filled, QStringLiteral("three drawers with something in them"));
        for (QFrame* drawer : drawers) {
            filled = filled && audioSentBox(drawer) != nullptr;
        }
        if (filled) {
            checkDrawers(sheet, drawers);
        }

        sheet->fillForSnapshot(QStringLiteral("Late night build"), QStringLiteral("Just Chatting"), QString(),
                               {QStringLiteral("music")}, {}, 1);
        if (drawers.size() == 3) {
            drawers.at(1)->show();
        }
        turnEventLoop(10);
        if (auto* list = sheet->findChild<QScrollArea*>(QStringLiteral("GoLiveList"))) {
            for (int at : {1, 0}) {
                if (at < drawers.size()) {
                    list->ensureWidgetVisible(drawers.at(at));
                }
            }
        }
        turnEventLoop(10);
        check(savePicture(sheet, sheetPicturePath(frame_.picturePath)), QStringLiteral("the sheet's snapshot"));
        sheet->accept();
        check(savedAudioDestination(kAudioTwitch).value(kAudioMix).toString() == kVodSafeMix,
              QStringLiteral("the sheet keeps its choice on the destination"));
    }

    void checkDrawers(GoLiveDialog* sheet, const QList<QFrame*>& drawers) {
        check(audioBoxShows(audioSentBox(drawers.at(0)), kVodSafeMix) && audioBoxShows(audioSentBox(drawers.at(1)), kFullMix),
              QStringLiteral("the sheet starts from each destination's own"));
        const auto vodTrackBox = [&drawers]() -> QComboBox* {
            QComboBox* last = nullptr;
            for (QComboBox* box : drawers.at(1)->findChildren<QComboBox*>()) {
                if (box->objectName() != QLatin1String("AudioSent")) {
                    last = box;
                }
            }
            return last;
        };
        QComboBox* vod = vodTrackBox();
        check(vod != nullptr && vod->isEnabled(), QStringLiteral("Twitch's VOD track is offered on the full mix"));
        chooseAudio(audioSentBox(drawers.at(1)), kVodSafeMix);
        vod = vodTrackBox();
        check(vod != nullptr && !vod->isEnabled(), QStringLiteral("Twitch's VOD track is greyed while Twitch gets the VOD-safe mix"));
        const QJsonArray results = sheet->chosenDestinations();
        const bool four = results.size() == 4;
        check(four && !results.at(0).toObject().contains(kAudioMix), QStringLiteral("Orbisk's result has no Audio sent"));
        check(four && results.at(1).toObject().value(kAudioMix).toString() == kVodSafeMix &&
                  results.at(2).toObject().value(kAudioMix).toString() == kVodSafeMix,
              QStringLiteral("the sheet's results carry the choice"));
        check(four && results.at(3).toObject().value("kind").toString() == "whip" && !results.at(3).toObject().contains(kAudioMix),
              QStringLiteral("the server sends the full mix"));
    }

    HookFrame frame_;
    QPointer<PlatformsDialog> editor_;
    QJsonObject youtube_;
    QJsonObject twitch_;
    QJsonObject server_;
    bool ok_ = true;
};

}  // namespace

QComboBox* audioSentBox(QWidget* widget) {
    return widget != nullptr ? widget->findChild<QComboBox*>(QStringLiteral("AudioSent")) : nullptr;
}

bool audioBoxShows(const QComboBox* box, const QString& value) {
    return box != nullptr && box->currentData().toString() == value;
}

void chooseAudio(QComboBox* box, const QString& value) {
    if (box == nullptr) {
        return;
    }
    if (const int at = box->findData(value, Qt::UserRole, Qt::MatchFixedString); at >= 0) {
        box->setCurrentIndex(at);
    }
}

QString sheetPicturePath(const QString& picturePath) {
    return QString(picturePath).replace(QStringLiteral(".png"), QStringLiteral("-golive.png"));
}

HookRow destinationAudioHook() {
    HookRow row;
    row.name = QStringLiteral("--destination-audio");
    row.value = ValueKind::Text;
    row.run = RunKind::Picture;
    row.needsValue = true;
    row.exitCodes = {0, 2, 6};
    row.arm = [](HookFrame& frame, const QString& value) {
        if (value != QLatin1String("check") || frame.main == nullptr || frame.client == nullptr) {
            QTimer::singleShot(0, qApp, [] { endRun(2); });
            return;
        }
        auto kept = std::make_shared<KeptDestinationSettings>();
        seedAudioDestinations();
        QPointer<PlatformsDialog> editor = audioEditor(frame);
        if (editor != nullptr) {
            editor->resize(820, 980);
            editor->show();
        }
        QTimer::singleShot(kDestinationAudioCheckMs, qApp, [frame, editor, kept]() mutable {
            const int code = DestinationAudioCheck(frame, editor).run();
            kept->putBack();
            endRun(code);
        });
    };
    return row;
}

}  // namespace tandra::selftest
