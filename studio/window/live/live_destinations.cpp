// The destinations menu from the header bar and the live menu, its summary on the destinations
// button, what switching destinations while live does, and the Stream delay dialog.

#include "window/live/live_control.h"
#include "window/live/live_control_shared.h"

#include <QDebug>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "core/core_client.h"
#include "core/core_jobs.h"
#include "core/optional_core_entry.h"
#include "ffi/tandra_core.h"
#include "window/header_bar.h"
#include "window/live/destinations.h"
#include "window/live/destinations_menu.h"
#include "window/live/encoder_options.h"
#include "window/live/end_plan.h"
#include "window/live/live_offers.h"
#include "live/go_live_dialog.h"
#include "window/live/stream_delay_dialog.h"
#include "window/main_window.h"

namespace tandra {
using namespace livecontrol;

namespace {

// A change of destinations while the stream is still starting waits this long for its answer.
constexpr int kToggledRetryMs = 500;

}  // namespace

void LiveControl::refreshDestinations() {
    publishRemoteState();
    const destinations::Context context{accountName_, core_.readers().mainCanvas(),
                                        core_.readers().activeVerticalCanvas()};
    bar_.setDestinationsSummary(destinations::summary(context));
}

void LiveControl::showDestinations(QToolButton* button) {
    if (destinationsMenu_->isOpen()) {
        return;
    }
    // The account state first, off the GUI thread, when there is an account to ask.
    QPointer<QToolButton> anchor(button);
    withAccountState([this, anchor] { runDestinationsMenu(anchor); });
}

void LiveControl::runDestinationsMenu(QToolButton* button) {
    if (destinationsMenu_->isOpen()) {
        return;
    }
    destinationsMenu_->exec(button, accountName_, [this](const QStringList& before) {
        refreshDestinations();
        destinationsToggledWhileLive(before);
    });
}

void LiveControl::destinationsToggledWhileLive(const QStringList& before) {
    if (starting_) {
        QTimer::singleShot(kToggledRetryMs, this, [this, before] { destinationsToggledWhileLive(before); });
        return;
    }
    if (!isLive() || ending_) {
        return;
    }
    const QStringList now = destinations::on();
    QStringList switchedOff;
    for (const endplan::Row& row : endplan::rows(liveStatus(), accountName_)) {
        if (before.contains(row.key) && !now.contains(row.key)) {
            switchedOff.append(row.key);
        }
    }
    QStringList switchedOn;
    for (const QString& key : now) {
        if (!before.contains(key)) {
            switchedOn.append(key);
        }
    }
    if (!switchedOff.isEmpty()) {
        qInfo().noquote() << "live: turned off while live:" << destinations::names(switchedOff, accountName_);
        askEndStream(switchedOff);
        offerHideVerticalCanvas();
    }
    if (switchedOn.isEmpty() || !isLive()) {
        return;
    }
    // A platform that sends the vertical canvas asks for it first; it goes live only then.
    for (const QJsonValue& value : destinations::savedPlatforms()) {
        const QJsonObject platform = value.toObject();
        if (!switchedOn.contains(QStringLiteral("platform:") + platform.value("id").toString()) ||
            destinations::platformCanvas(platform) != QLatin1String("vertical") ||
            !core_.readers().activeVerticalCanvas().isEmpty()) {
            continue;
        }
        QMessageBox box(&window_);
        QPushButton* turnOn = liveoffers::fillTurnOnVertical(
            box, platform.value("name").toString(), !core_.readers().verticalCanvas().isEmpty());
        box.exec();
        if (box.clickedButton() == turnOn) {
            core_.setVerticalCanvas(true);
        }
    }
    const destinations::Context context{accountName_, core_.readers().mainCanvas(),
                                        core_.readers().activeVerticalCanvas()};
    QJsonArray records;
    const QJsonObject options = encoderOptions();
    const QJsonObject x264 = options.value(QStringLiteral("x264")).toObject();
    const QString encoder = options.value(QStringLiteral("encoder")).toString();
    for (const QString& key : switchedOn) {
        QJsonObject made = destinations::record(key, context);
        if (made.isEmpty() || (made.value(QStringLiteral("canvas")).toString() == QLatin1String("vertical") &&
                               context.verticalCanvas.isEmpty())) {
            continue;
        }
        if (streamDelay_ > 0) {
            made.insert(QStringLiteral("delay_secs"), streamDelay_);
        }
        if (!x264.isEmpty()) {
            made.insert(QStringLiteral("x264"), x264);
        }
        if (!encoder.isEmpty()) {
            made.insert(QStringLiteral("encoder"), encoder);
        }
        records.append(made);
    }
    if (records.isEmpty()) {
        return;
    }
    QStringList added;
    for (const QString& key : switchedOn) {
        const QJsonObject made = destinations::record(key, context);
        if (!made.isEmpty() && (made.value(QStringLiteral("canvas")).toString() != QLatin1String("vertical") ||
                                !context.verticalCanvas.isEmpty())) {
            added.append(key);
        }
    }
    QMessageBox ask(&window_);
    QPushButton* goLive =
        liveoffers::fillGoLiveNow(ask, destinations::names(added, accountName_));
    ask.exec();
    if (ask.clickedButton() != goLive || !isLive()) {
        return;
    }
    // A key that needs a look is shown in the Go live window first.
    if (GoLiveDialog::keysNeedAttention(records)) {
        GoLiveDialog dialog(records, &window_);
        if (dialog.exec() != QDialog::Accepted) {
            return;
        }
        records = dialog.chosenDestinations();
        if (records.isEmpty() || !isLive()) {
            return;
        }
    }
    TandraCore* handle = core_.handle();
    TandraRenderer* drawing = renderer();
    if (!drawing) {
        return;
    }
    const QByteArray text = compact(records);
    offThread(
        this, handle,
        [handle, drawing, text] {
            return answerOf(core_live_start_more(handle, drawing, text.constData()));
        },
        [this, records](const QJsonObject& answer) {
            lastAnswer_ = answer;
            if (!answer.contains(QStringLiteral("error"))) {
                addToLiveRecovery(records, answer.value(QStringLiteral("started")).toArray());
            }
            QStringList failed;
            const QJsonObject failures = answer.value(QStringLiteral("failed")).toObject();
            for (auto it = failures.begin(); it != failures.end(); ++it) {
                failed.append(it.value().isString() ? it.value().toString()
                                                    : it.value().toObject().value(QStringLiteral("error")).toString());
            }
            if (answer.contains(QStringLiteral("error"))) {
                window_.showToast(tr("Couldn't go live there: %1")
                                      .arg(answer.value(QStringLiteral("error")).toString()),
                                  10000);
            } else if (!failed.isEmpty()) {
                window_.showToast(tr("Couldn't go live there: %1").arg(failed.join(QStringLiteral("; "))),
                                  10000);
            } else if (!answer.value(QStringLiteral("started")).toArray().isEmpty()) {
                window_.showToast(tr("Going live there too. Everything else carries on."), 5000);
            }
            refusedTold_.clear();
            encoderTold_.clear();
            refreshLive();
            emit liveChanged();
        });
}

void LiveControl::offerHideVerticalCanvas() {
    if (!liveoffers::hideVerticalWorthAsking(!core_.readers().activeVerticalCanvas().isEmpty(),
                                             destinations::savedPlatforms())) {
        return;
    }
    QMessageBox box(&window_);
    QPushButton* hide = liveoffers::fillHideVertical(box);
    box.exec();
    if (box.clickedButton() == hide) {
        core_.setVerticalCanvas(false);
    }
}

void LiveControl::streamDelaySettings() {
    StreamDelayDialog dialog(isLive(), &window_);
    dialog.exec();
}

}  // namespace tandra
