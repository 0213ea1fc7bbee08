#include "selftest/hooks/live/go_live_check_hook.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <memory>

#include "ffi/tandra_core.h"
#include "live/go_live_dialog.h"
#include "live/info/chip_input.h"
#include "selftest/harness/steps.h"
#include "selftest/hooks/live/stream_info_banner_hook.h"
#include "window/live/destinations.h"
#include "window/live/live_control.h"
#include "window/main_window.h"

namespace tandra::selftest {
namespace {

// Nothing listens on the discard port: a start that got past the key check reaches no one.
const QString kTwitchServer = QStringLiteral("rtmp://127.0.0.1:9/app");
const QString kTikTokServer = QStringLiteral("rtmp://127.0.0.1:9/tiktok");
const QString kTwitchId = QStringLiteral("golive-check-twitch");
const QString kTikTokId = QStringLiteral("golive-check-tiktok");
const QString kTikTokId2 = QStringLiteral("golive-check-tiktok-2");
const QString kKey1 = QStringLiteral("k1aa");
const QString kKey2 = QStringLiteral("k2bb");
const QString kKey3 = QStringLiteral("k3cc");
const QString kKey4 = QStringLiteral("k4dd");
constexpr int kTagFieldUsableMs = 15000;
constexpr int kTagEnterSettleMs = 300;
constexpr int kWarningShownMs = 20000;

void setStreamKey(const QString& destination, const QString& key) {
    core_free_string(core_stream_key_set(destination.toUtf8().constData(), key.toUtf8().constData()));
}

void setKeyPrint(const QString& destination, const char* slot, const QString& key) {
    core_free_string(core_credential_slot_set(destination.toUtf8().constData(), slot,
                                              streamKeyPrint(destination, key).toUtf8().constData()));
}

QJsonObject platformRecord(const QString& id, const QString& platform, const QString& name, const QString& server) {
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("platform"), platform},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("server"), server},
                       {QStringLiteral("canvas"), QStringLiteral("main")}};
}

QJsonObject destinationRecord(const QString& id, const QString& platform, const QString& name, const QString& server) {
    return QJsonObject{{QStringLiteral("kind"), QStringLiteral("platform")},
                       {QStringLiteral("platform"), platform},
                       {QStringLiteral("server"), server},
                       {QStringLiteral("dest"), id},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("canvas"), QStringLiteral("main")}};
}

GoLiveDialog* openGoLive(const QJsonArray& destinations, QWidget* window) {
    auto* sheet = new GoLiveDialog(destinations, window);
    sheet->setAttribute(Qt::WA_DeleteOnClose, false);
    sheet->show();
    QApplication::processEvents();
    return sheet;
}

struct KeyCheck {
    bool boxShown = false;
    QString reason;
    QString pill;
    QString labels;
    bool hasEdit = false;
};

KeyCheck keyCheck(const GoLiveDialog* sheet, int row) {
    const QList<QWidget*> fixes = sheet->findChildren<QWidget*>(QStringLiteral("GoLiveKeyFix"));
    const QList<QLabel*> reasons = sheet->findChildren<QLabel*>(QStringLiteral("GoLiveKeyReason"));
    const QList<QLabel*> statuses = sheet->findChildren<QLabel*>(QStringLiteral("GoLiveStatus"));
    KeyCheck check;
    if (row < fixes.size()) {
        const QWidget* fix = fixes.at(row);
        check.boxShown = !fix->isHidden() && fix->findChild<QLineEdit*>(QStringLiteral("GoLiveKeyBox")) != nullptr;
        check.hasEdit = fix->findChild<QPushButton*>(QStringLiteral("GoLiveKeyEdit")) != nullptr;
        for (const QLabel* label : fix->findChildren<QLabel*>()) {
            check.labels += label->text();
        }
    }
    if (row < reasons.size()) {
        check.reason = reasons.at(row)->text();
    }
    if (row < statuses.size()) {
        check.pill = statuses.at(row)->text();
    }
    qInfo().noquote() << "go-live-check: key check:" << check.reason << "| pill" << check.pill << "| box"
                      << (check.boxShown ? "shown" : "hidden") << "|" << check.labels;
    return check;
}

QString rectText(const QRect& rect) {
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

void pumpFor(int ms) {
    waitForCondition([] { return false; }, ms);
}

void sendKey(QWidget* field, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), false, 1);
    QApplication::sendEvent(field, &press);
    QApplication::processEvents();
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(), false, 1);
    QApplication::sendEvent(field, &release);
    QApplication::processEvents();
}

void checkSheetItself(QWidget* window, QStringList& failures) {
    auto* sheet = new GoLiveDialog(QJsonObject{{QStringLiteral("kind"), QStringLiteral("orbisk")},
                                               {QStringLiteral("user"), QStringLiteral("golivecheck")},
                                               {QStringLiteral("protocol"), QStringLiteral("quillet")}},
                                   window);
    sheet->setAttribute(Qt::WA_DeleteOnClose, false);
    auto accepted = std::make_shared<bool>(false);
    QObject::connect(sheet, &QDialog::accepted, sheet, [accepted] { *accepted = true; });
    sheet->show();
    QApplication::processEvents();

    auto* button = sheet->findChild<QPushButton*>(QStringLiteral("GoLiveButton"));
    const QRect available = sheet->screen() != nullptr ? sheet->screen()->availableGeometry() : QRect();
    const QRect buttonRect =
        button != nullptr ? QRect(button->mapToGlobal(QPoint(0, 0)), button->size()) : QRect();
    const bool isDefault = button != nullptr && button->isDefault();
    const bool focused = button != nullptr && sheet->focusWidget() == button;
    qInfo().noquote() << "go-live-check: window" << rectText(sheet->frameGeometry()) << "on" << rectText(available)
                      << "Go live at" << rectText(buttonRect) << (isDefault ? "default" : "NOT default")
                      << (focused ? "focused" : "NOT focused");
    if (!isDefault) {
        failures << QStringLiteral("Go live isn't the window's default button");
    }
    if (!focused) {
        failures << QStringLiteral("Go live doesn't have the focus when the window opens");
    }
    if (!available.contains(sheet->frameGeometry()) || !available.contains(buttonRect)) {
        failures << QStringLiteral("the Go live window runs off the screen");
    }

    auto* chips = sheet->findChild<ChipInput*>();
    QLineEdit* tagField = chips != nullptr ? chips->findChild<QLineEdit*>() : nullptr;
    if (tagField == nullptr) {
        failures << QStringLiteral("no tag field in the Go live window");
    } else if (!waitForCondition([tagField] { return tagField->isEnabled() && tagField->isVisible(); },
                                 kTagFieldUsableMs)) {
        failures << QStringLiteral("the tag field never became usable");
    } else {
        tagField->setFocus();
        tagField->setText(QStringLiteral("cozy"));
        sendKey(tagField, Qt::Key_Return);
        sendKey(tagField, Qt::Key_Enter);
        pumpFor(kTagEnterSettleMs);
        qInfo().noquote() << "go-live-check: Enter in the tag field: window" << (sheet->isVisible() ? "open" : "closed")
                          << (*accepted ? "ACCEPTED" : "not accepted") << "tags" << chips->chips().join(QLatin1Char(','));
        if (*accepted || !sheet->isVisible()) {
            failures << QStringLiteral("Enter in the tag field pressed Go live");
        }
    }
    sheet->hide();
    delete sheet;
}

void checkTwitchWithoutKey(MainWindow* window, QStringList& failures) {
    destinations::storeSavedPlatforms(
        QJsonArray{platformRecord(kTwitchId, QStringLiteral("twitch"), QStringLiteral("Twitch"), kTwitchServer)});
    setStreamKey(kTwitchId, QString());
    window->live()->startLive(
        QJsonArray{destinationRecord(kTwitchId, QStringLiteral("twitch"), QStringLiteral("Twitch"), kTwitchServer)}, {});
    QPointer<QMessageBox> warning;
    waitForCondition(
        [window, &warning] {
            for (QMessageBox* box : window->findChildren<QMessageBox*>()) {
                if (box->isVisible()) {
                    warning = box;
                }
            }
            return warning != nullptr;
        },
        kWarningShownMs);
    if (warning == nullptr) {
        failures << QStringLiteral("no warning window for a Twitch destination with no stream key");
        return;
    }
    QStringList buttons;
    for (QAbstractButton* one : warning->buttons()) {
        buttons << one->text();
    }
    qInfo().noquote() << "go-live-check: warning window:" << warning->windowTitle() << "|" << warning->text() << "|"
                      << QString(warning->informativeText()).replace(QLatin1Char('\n'), QLatin1Char(' '))
                      << "| buttons:" << buttons.join(QStringLiteral(", "));
    if (!warning->text().contains(QLatin1String("stream key"))) {
        failures << QStringLiteral("the warning doesn't say the stream key is missing");
    }
    if (!buttons.contains(QStringLiteral("Open Twitch…"))) {
        failures << QStringLiteral("the warning has no Open Twitch… button");
    }
    warning->close();
}

void checkKeyStates(QWidget* window, QStringList& failures) {
    destinations::storeSavedPlatforms(QJsonArray{});
    destinations::storeSavedPlatforms(
        QJsonArray{platformRecord(kTikTokId, QStringLiteral("tiktok"), QStringLiteral("TikTok"), kTikTokServer),
                   platformRecord(kTikTokId2, QStringLiteral("tiktok"), QStringLiteral("TikTok 2"), kTikTokServer)});
    const QJsonObject first = destinationRecord(kTikTokId, QStringLiteral("tiktok"), QStringLiteral("TikTok"), kTikTokServer);
    const QJsonObject second =
        destinationRecord(kTikTokId2, QStringLiteral("tiktok"), QStringLiteral("TikTok 2"), kTikTokServer);

    setStreamKey(kTikTokId, kKey1);
    setStreamKey(kTikTokId2, QString());
    GoLiveDialog* sheet = openGoLive(QJsonArray{first}, window);
    KeyCheck check = keyCheck(sheet, 0);
    if (check.boxShown || !check.reason.contains(QLatin1String("ready")) || check.pill != QLatin1String("Ready")) {
        failures << QStringLiteral("a saved TikTok key that checks out shows a key box");
    }
    delete sheet;

    setStreamKey(kTikTokId, QString());
    sheet = openGoLive(QJsonArray{first}, window);
    check = keyCheck(sheet, 0);
    if (!check.boxShown || !check.reason.contains(QLatin1String("no stream key")) ||
        check.pill != QLatin1String("Needs a key") || !check.hasEdit) {
        failures << QStringLiteral("a missing TikTok key isn't asked for with a box and Edit TikTok…");
    }
    if (auto* box = sheet->findChild<QLineEdit*>(QStringLiteral("GoLiveKeyBox"))) {
        box->setText(kKey2);
    }
    const QJsonArray chosen = sheet->chosenDestinations();
    if (chosen.isEmpty() || chosen.first().toObject().value(QStringLiteral("key")).toString() != kKey2) {
        failures << QStringLiteral("the key typed in the box doesn't go live");
    }
    if (keyCheck(sheet, 0).pill != QLatin1String("Ready")) {
        failures << QStringLiteral("a typed key doesn't make the line ready");
    }
    emit sheet->accepted();
    if (core_stream_key_exists(kTikTokId.toUtf8().constData()) == 0) {
        failures << QStringLiteral("the key typed in the box wasn't saved");
    }
    delete sheet;

    setKeyPrint(kTikTokId, "stream-key-last", kKey2);
    sheet = openGoLive(QJsonArray{first}, window);
    check = keyCheck(sheet, 0);
    if (!check.boxShown || !check.reason.contains(QLatin1String("same key as last stream"))) {
        failures << QStringLiteral("the same TikTok key as last stream (the one typed in the box) isn't flagged");
    }
    if (check.pill != QLatin1String("Check key")) {
        failures << QStringLiteral("the same-key reminder's pill");
    }
    delete sheet;

    setStreamKey(kTikTokId, kKey3);
    setKeyPrint(kTikTokId, "stream-key-refused", kKey3);
    sheet = openGoLive(QJsonArray{first}, window);
    check = keyCheck(sheet, 0);
    if (!check.boxShown || !check.reason.contains(QLatin1String("refused last time")) ||
        check.reason.contains(QLatin1String("same key"))) {
        failures << QStringLiteral("a key refused last time isn't flagged (or a new key still reads as the same)");
    }
    delete sheet;

    setStreamKey(kTikTokId, kKey4);
    setStreamKey(kTikTokId2, kKey4);
    sheet = openGoLive(QJsonArray{first, second}, window);
    const KeyCheck one = keyCheck(sheet, 0);
    const KeyCheck two = keyCheck(sheet, 1);
    if (!one.boxShown || !two.boxShown || !one.reason.contains(QLatin1String("same key as TikTok 2")) ||
        !two.reason.contains(QLatin1String("same key as TikTok"))) {
        failures << QStringLiteral("the same server and key on two destinations isn't flagged on both");
    }
    delete sheet;

    setStreamKey(kTikTokId, QString());
    setStreamKey(kTikTokId2, QString());
}

int runGoLiveCheck(MainWindow* window) {
    // The check saves platforms of its own; the user's come back afterwards.
    const QJsonArray kept = destinations::savedPlatforms();
    QStringList failures;
    checkSheetItself(window, failures);
    checkTwitchWithoutKey(window, failures);
    checkKeyStates(window, failures);
    setStreamKey(kTwitchId, QString());
    destinations::storeSavedPlatforms(kept);
    if (failures.isEmpty()) {
        qInfo().noquote() << "go-live-check: ok";
        return 0;
    }
    qInfo().noquote() << "go-live-check: FAILED:" << failures.join(QStringLiteral("; "));
    return 1;
}

}  // namespace

QString streamKeyPrint(const QString& destination, const QString& key) {
    // The core's own tag of the print: both must agree for the sheet to recognise a key.
    static const QByteArray tag = QByteArrayLiteral("tandrastreamkeyprintva");
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(tag);
    hash.addData(QByteArray(1, '\0'));
    hash.addData(destination.toUtf8());
    hash.addData(QByteArray(1, '\0'));
    hash.addData(key.trimmed().toUtf8());
    return QString::fromLatin1(hash.result().toHex());
}

HookRow goLiveCheckHook() {
    HookRow row;
    row.name = QStringLiteral("--go-live-check");
    row.value = ValueKind::Flag;
    row.run = RunKind::Normal;
    row.needsTestHooks = true;
    // It asks to go live (to a server on this machine that isn't there).
    row.editsCollection = true;
    row.exitCodes = {0, 1, 2};
    row.arm = [](HookFrame& frame, const QString&) {
        MainWindow* window = frame.main;
        if (window != nullptr) {
            window->show();
        }
        // The whole check runs on the loop's first turn, with its own waits; the loop then ends.
        QTimer::singleShot(0, qApp, [window] { endRun(window != nullptr && window->live() != nullptr ? runGoLiveCheck(window) : 1); });
    };
    return row;
}

}  // namespace tandra::selftest
