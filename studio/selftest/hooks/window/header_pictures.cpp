#include "selftest/hooks/window/header_pictures.h"

#include <QApplication>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include "selftest/harness/picture_exits.h"
#include "selftest/harness/steps.h"

namespace tandra::selftest {
namespace {

constexpr int kClickMs = 900;

// Clicks every tool button of that name in the window, as a user's click would.
void clickButtons(QWidget* window, const QString& objectName) {
    for (QToolButton* button : window->findChildren<QToolButton*>(objectName)) {
        button->click();
    }
}

HookRow headerPicture(const QString& name, const QString& button, int pictureMs,
                      std::function<int(const QString& path)> picture) {
    HookRow row;
    row.name = name;
    row.value = ValueKind::Flag;
    row.run = RunKind::Picture;
    row.exitCodes = {0, 3};
    row.arm = [button, pictureMs, picture = std::move(picture)](HookFrame& frame, const QString&) {
        if (frame.window == nullptr) {
            QTimer::singleShot(0, frame.app, [] { endRun(3); });
            return;
        }
        frame.window->show();
        QTimer::singleShot(kClickMs, frame.window, [window = frame.window, button] { clickButtons(window, button); });
        // The click may open a menu or a modal sheet with a loop of its own: the picture's timer
        // runs inside it, bound to the application.
        QTimer::singleShot(pictureMs, frame.app, [picture, path = frame.picturePath] { endRun(picture(path)); });
    };
    return row;
}

}  // namespace

std::vector<HookRow> headerPictureHooks() {
    return {headerPicture(QStringLiteral("--live-sheet"), QStringLiteral("LiveButton"), 2400,
                          [](const QString& path) {
                              // The go-live sheet; live, the live menu; with no destination on,
                              // the destinations menu it opens instead.
                              for (const QString& menu : {QStringLiteral("LiveMenu"), QStringLiteral("DestinationsMenu")}) {
                                  if (openWindow(Opened::Popup, {"QMenu", menu}) != nullptr) {
                                      return saveModalOrPopupCloseAndExit({"QDialog", QStringLiteral("GoLiveDialog")},
                                                                          {"QMenu", menu}, path);
                                  }
                              }
                              return saveModalPictureCloseAndExit({"QDialog", QStringLiteral("GoLiveDialog")}, path);
                          }),
            headerPicture(QStringLiteral("--destinations"), QStringLiteral("AccountButton"), 2200,
                          [](const QString& path) {
                              return savePopupCloseAndExit({"QMenu", QStringLiteral("DestinationsMenu")}, path);
                          })};
}

}  // namespace tandra::selftest
