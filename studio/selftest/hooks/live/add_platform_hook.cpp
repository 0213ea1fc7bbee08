#include "selftest/hooks/live/add_platform_hook.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDebug>
#include <QJsonDocument>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "core/core_client.h"
#include "live/platforms/platforms_dialog.h"
#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"
#include "window/live/destinations_menu.h"
#include "window/live/live_control.h"
#include "window/main_window.h"

namespace tandra::selftest {
namespace {

constexpr int kAddPlatformAfterMs = 600;
constexpr int kAddPlatformOfferMs = 500;
constexpr int kAddPlatformPictureMs = 1500;
constexpr int kAddPlatformRefused = 6;

// Every question box on screen pictured, then turned on.
void answerTurnItOnOffer(const QString& picture) {
    const QString turnOn = QCoreApplication::translate("tandra::LiveOffers", "Turn it on");
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(window);
        if (box == nullptr || !box->isVisible()) {
            continue;
        }
        savePicture(box, addPlatformPicturePath(picture, QStringLiteral("-offer.png")));
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == turnOn) {
                button->click();
            }
        }
    }
}

void addPlatformStep(MainWindow* main, const QPointer<PlatformsDialog>& dialog, const QString& platform,
                     const QString& server, const QString& picture) {
    if (!dialog) {
        qInfo().noquote() << "add-platform: not added";
        endRun(kAddPlatformRefused);
        return;
    }
    if (auto* list = dialog->findChild<QListWidget*>()) {
        for (int row = 0; row < list->count(); ++row) {
            if (list->item(row)->text() == platform) {
                list->setCurrentRow(row);
            }
        }
    }
    for (QComboBox* combo : dialog->findChildren<QComboBox*>()) {
        if (combo->isEditable()) {
            combo->setEditText(server);
        }
    }
    savePicture(dialog, addPlatformPicturePath(picture, QStringLiteral("-dialog.png")));
    const QString add = QCoreApplication::translate("tandra::PlatformsDialog", "Add");
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (dialog && button->text() == add) {
            button->click();
        }
    }
    if (!dialog || dialog->result() != QDialog::Accepted) {
        qInfo().noquote() << "add-platform: not added";
        endRun(kAddPlatformRefused);
        return;
    }
    const QJsonObject record = dialog->savedRecord();
    qInfo().noquote() << "add-platform:" << QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact));
    QTimer::singleShot(kAddPlatformOfferMs, qApp, [picture] { answerTurnItOnOffer(picture); });
    main->live()->destinationsMenu()->platformAdded(record);
    main->live()->refreshDestinations();
    QTimer::singleShot(kAddPlatformPictureMs, qApp, [main, picture] { endRun(pictureOf(main, picture)); });
}

}  // namespace

QString addPlatformPicturePath(const QString& path, const QString& suffix) {
    QString beside = path;
    return beside.replace(QStringLiteral(".png"), suffix);
}

HookRow addPlatformHook() {
    HookRow row;
    row.name = QStringLiteral("--add-platform");
    row.value = ValueKind::Text;
    row.run = RunKind::Picture;
    row.needsValue = true;
    row.exitCodes = {0, 3, kAddPlatformRefused};
    row.arm = [](HookFrame& frame, const QString& platform) {
        if (frame.main == nullptr || frame.client == nullptr) {
            QTimer::singleShot(0, qApp, [] { endRun(3); });
            return;
        }
        MainWindow* main = frame.main;
        main->show();
        auto* dialog = new PlatformsDialog(frame.client->readers().mainCanvas(), main,
                                           frame.client->readers().activeVerticalCanvas());
        dialog->show();
        QString server = switchValue(frame.arguments, QStringLiteral("--server"));
        if (server.isEmpty()) {
            server = QStringLiteral("rtmp://127.0.0.1:1935/live");
        }
        const QPointer<PlatformsDialog> kept(dialog);
        QTimer::singleShot(kAddPlatformAfterMs, qApp, [main, kept, platform, server, picture = frame.picturePath] {
            addPlatformStep(main, kept, platform, server, picture);
        });
    };
    return row;
}

}  // namespace tandra::selftest
