#include "preview/presentation/presenter_watch.h"

#include <QCoreApplication>

namespace tandra {

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("tandra::PreviewWidget", text);
}

constexpr qint64 deviceLossWaitMs = 15000;
constexpr qint64 firstPictureWaitMs = 3000;
constexpr int deviceLossesRidden = 2;

}  // namespace

void PresenterWatch::bound(qint64 nowMs) {
    firstPictureShown_ = false;
    notVisibleLogged_ = false;
    stateSince_ = nowMs;
}

int PresenterWatch::seenState(int coreState, bool windowShown) {
    return coreState == 0 && !windowShown ? 3 : coreState;
}

WatchStep PresenterWatch::look(int state, const QString& error, qint64 nowMs) {
    WatchStep step;
    if (state < 0) {
        if (error.startsWith(QLatin1String("Device lost"))) {
            if (!deviceLost_ && deviceLossCount_ < deviceLossesRidden) {
                deviceLost_ = true;
                deviceLossCount_ += 1;
                stateSince_ = nowMs;
                step.intervalMs = 100;
                step.infoLines << QStringLiteral(
                                      "[preview-present] the graphics device was lost under the "
                                      "preview (%1); waiting for the new one to draw it on the "
                                      "card again")
                                      .arg(error);
            }
            if (deviceLost_ && nowMs - stateSince_ <= deviceLossWaitMs) {
                return step;
            }
        }
        step.action = WatchStep::Action::GiveUp;
        step.reason =
            error.isEmpty() ? tr("the graphics card couldn't draw into the window") : error;
        return step;
    }
    if (deviceLost_) {
        deviceLost_ = false;
        stateSince_ = nowMs;
        step.infoLines << QStringLiteral(
            "[preview-present] the preview's presenter is made again on the new graphics device");
    }
    switch (state) {
        case 1:
            firstPictureShown_ = true;
            step.intervalMs = 500;
            return step;
        case 2:
            stateSince_ = nowMs;
            return step;
        case 3:
            if (!notVisibleLogged_) {
                notVisibleLogged_ = true;
                step.infoLines << QStringLiteral(
                    "[preview-present] the preview's window isn't visible yet (covered, on "
                    "another Space, hidden or locked); drawing on the card once it shows");
            }
            // Alive, only out of sight: watched as seldom as a presenter that shows pictures,
            // not at the quick pace of waiting for the first one.
            stateSince_ = nowMs;
            step.intervalMs = 500;
            return step;
        default:
            break;
    }
    if (nowMs - stateSince_ > firstPictureWaitMs) {
        step.action = WatchStep::Action::NoFirstPicture;
        step.reason = tr("the window never showed a picture");
    }
    return step;
}

}  // namespace tandra
