#include "selftest/hooks/window/header_pictures.h"

#include <QApplication>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "selftest/harness/picture_exits.h"
#include "selftest/harness/steps.h"

namespace tandra::selftest {
namespace {

constexpr int kClickMs = 900;
// What the click opens may come later on a busy machine (the account is asked off the GUI thread
// first): from the picture's time it is looked for every 100 ms, for half a minute at most.
constexpr int kLookMs = 100;
constexpr int kLookTicks = 300;

// The picture of what is open and the run's code; none while nothing is open yet.
using OpenPicture = std::function<std::optional<int>(const QString& path)>;

// Clicks every tool button of that name in the window, as a user's click would.
void clickButtons(QWidget* window, const QString& objectName) {
    for (QToolButton* button : window->findChildren<QToolButton*>(objectName)) {
        button->click();
    }
}

void pictureOnceOpen(const OpenPicture& picture, const QString& path) {
    auto* look = new QTimer(qApp);
    look->setInterval(kLookMs);
    auto ticks = std::make_shared<int>(0);
    QObject::connect(look, &QTimer::timeout, look, [look, ticks, picture, path] {
        const std::optional<int> code = picture(path);
        if (!code && ++*ticks < kLookTicks) {
            return;
        }
        look->stop();
        look->deleteLater();
        endRun(code.value_or(3));
    });
    look->start();
}

HookRow headerPicture(const QString& name, const QString& button, int pictureMs, OpenPicture picture) {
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
        QTimer::singleShot(kClickMs, frame.window, [window = frame.window, button, pictureMs, picture,
                                                 path = frame.picturePath] {
            // The click may open a menu with a loop of its own: the picture's look is armed first
            // and runs inside it, bound to the application.
            QTimer::singleShot(pictureMs - kClickMs, qApp, [picture, path] { pictureOnceOpen(picture, path); });
            clickButtons(window, button);
        });
    };
    return row;
}

}  // namespace

std::vector<HookRow> headerPictureHooks() {
    const WindowMatch destinations{"QMenu", QStringLiteral("DestinationsMenu")};
    return {headerPicture(QStringLiteral("--destinations"), QStringLiteral("AccountButton"), 2200,
                          [destinations](const QString& path) -> std::optional<int> {
                              if (openWindow(Opened::Popup, destinations) == nullptr) {
                                  return std::nullopt;
                              }
                              return savePopupCloseAndExit(destinations, path);
                          })};
}

}  // namespace tandra::selftest
