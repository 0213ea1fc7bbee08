// What the window tells remote-control clients, and the viewer counts it asks for while live.

#include "window/live/live_control.h"
#include "window/live/live_control_shared.h"

#include <QDateTime>

#include "core/core_jobs.h"
#include "ffi/tandra_core.h"
#include "theme/theme_tokens.h"
#include "window/live/destinations.h"

namespace tandra {
using namespace livecontrol;

namespace {

constexpr qint64 kViewersEveryMs = 30000;

}  // namespace

remotestate::Inputs LiveControl::remoteInputs() const {
    remotestate::Inputs inputs;
    inputs.accountName = accountName_;
    inputs.on = destinations::on();
    inputs.sending = sendingKeys();
    inputs.liveLabel = liveLabel_;
    inputs.serviceViewers = serviceViewers_;
    inputs.otherViewers = otherViewers_;
    inputs.theme = ThemeTokens::instance().remoteState();
    return inputs;
}

void LiveControl::publishRemoteState() {
    remotestate::publish(remotestate::document(remoteInputs()));
}

void LiveControl::pollViewers() {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (lastViewersPoll_ != 0 && now - lastViewersPoll_ <= kViewersEveryMs) {
        return;
    }
    lastViewersPoll_ = now;
    auto request = viewersRequest_ ? viewersRequest_ : [] {
        // Goes over the network to the platforms.
        return answerOf(core_stream_info_request("viewers", ""));
    };
    offThread(this, nullptr, request, [this](const QJsonObject& answer) {
        serviceViewers_ = !answer.contains(QStringLiteral("error")) &&
                                  answer.value(QStringLiteral("live")).toBool()
                              ? answer.value(QStringLiteral("viewers")).toInt(-1)
                              : -1;
        otherViewers_ = answer.value(QStringLiteral("others")).toObject();
        publishRemoteState();
    });
}

}  // namespace tandra
