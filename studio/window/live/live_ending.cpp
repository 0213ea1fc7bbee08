// Ending a stream from the window: which destinations end, the stream delay's question, the raid
// offer, and the stops on the pool.

#include "window/live/live_control.h"
#include "window/live/live_control_shared.h"

#include <QDebug>
#include <QMessageBox>

#include <algorithm>

#include "chat/raids/raid_dialog.h"
#include "chat/raids/raid_texts.h"
#include "core/core_client.h"
#include "core/core_jobs.h"
#include "ffi/tandra_core.h"
#include "window/header_bar.h"
#include "window/live/destinations.h"
#include "window/live/end_plan.h"
#include "window/live/end_stream_dialog.h"
#include "window/live/recording_text.h"
#include "window/live/stream_delay_dialog.h"
#include "window/main_window.h"

namespace tandra {
using namespace livecontrol;

namespace {

// "A", "A and B", "A, B and C" with ", " between all but the last.
QString labelsOf(const QStringList& keys, const QString& accountName) {
    return destinations::names(keys, accountName);
}

// The raid step before the stream ends: the platforms to offer, or none while the user turned the
// question off or a raid already went out (its target's name then in `raided`).
QStringList raidOffer(const QStringList& platforms, QString* raided) {
    return chat::RaidDialog::raidPlatformsUnlessRaided(platforms, raided, 2000);
}

}  // namespace

void LiveControl::askEndStream(const QStringList& keys) {
    if (ending_) {
        const QString left = StreamDelayDialog::durationText(std::max(1, endingSecs_));
        if (QMessageBox::question(&window_, tr("End it now?"),
                                  tr("Viewers are still seeing the last %1 of the stream. End it "
                                     "now and they miss that.")
                                      .arg(left),
                                  QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes) {
            stopLive(false);
        }
        return;
    }
    const QList<endplan::Row> plan = endplan::rows(liveStatus(), accountName_);
    const QStringList canRaid = endplan::raidCapable(plan);
    endplan::Decision decision{true, {}, endplan::raidPlatforms(plan, canRaid)};
    const bool asked = plan.size() > 1;
    if (asked) {
        EndStreamDialog dialog(plan, keys, &window_);
        dialog.exec();
        if (!dialog.ended()) {
            return;
        }
        decision = endplan::decide(plan, dialog.tickedKeys(), canRaid);
        if (!isLive()) {
            return;
        }
        qInfo().noquote() << "end stream:"
                          << (decision.all ? QStringLiteral("all of them")
                                           : QStringLiteral("only %1")
                                                 .arg(decision.keys.join(QStringLiteral(", "))));
    }
    if (!decision.all) {
        const QString names = labelsOf(decision.keys, accountName_);
        QString raided;
        const QStringList offer = raidOffer(decision.raidPlatforms, &raided);
        if (offer.isEmpty()) {
            if (!raided.isEmpty()) {
                window_.showToast(chat::alreadyRaidedText(raided), 6000);
            }
            stopDestinations(decision.keys);
            return;
        }
        chat::RaidDialog raid(chat::RaidDialog::Mode::EndStream, offer, &window_, names);
        raid.exec();
        if (raid.outcome() == 1 && isLive()) {
            stopDestinations(decision.keys);
        }
        tellRaidOutcome(raid.resultSummary(), raid.stoppedAsking());
        return;
    }
    if (streamDelay_ >= 1) {
        const int when = StreamDelayDialog::askStopWhen(streamDelay_, &window_);
        if (when == 0) {
            stopLive(true);
        } else if (when == 1) {
            stopLive(false);
        }
        return;
    }
    QString raided;
    const QStringList offer = raidOffer(decision.raidPlatforms, &raided);
    if (!offer.isEmpty()) {
        chat::RaidDialog raid(chat::RaidDialog::Mode::EndStream, offer, &window_);
        raid.exec();
        if (raid.outcome() == 1 && isLive()) {
            stopLive(false);
        }
        tellRaidOutcome(raid.resultSummary(), raid.stoppedAsking());
        return;
    }
    if (asked) {
        if (!raided.isEmpty()) {
            window_.showToast(chat::alreadyRaidedText(raided), 6000);
        }
        stopLive(false);
        return;
    }
    const QString ends = tr("Your viewers will see the stream end.");
    QMessageBox box(QMessageBox::Question, tr("End the stream?"),
                    raided.isEmpty() ? ends : chat::alreadyRaidedText(raided) + QLatin1Char(' ') + ends,
                    QMessageBox::Yes | QMessageBox::No, &window_);
    box.setObjectName(QStringLiteral("EndStreamQuestion"));
    if (box.exec() == QMessageBox::Yes) {
        stopLive(false);
    }
}

void LiveControl::tellRaidOutcome(const QString& outcome, bool askTurnedOff) {
    if (!outcome.isEmpty()) {
        window_.showToast(outcome, 9000);
    } else if (askTurnedOff) {
        window_.showToast(tr("Studio won't ask you to raid when you end a stream. Turn it back on "
                             "in Settings › Ask to raid when ending a stream."),
                          6000);
    }
}

void LiveControl::showEnding(int seconds) {
    endingSecs_ = seconds;
    const QString text = tr("Ending in %1").arg(StreamDelayDialog::durationText(std::max(1, seconds)));
    bar_.setProperty("liveText", text);
    bar_.setLive(true, text,
                 tr("Stopped. Viewers see the rest of your delay, then the stream ends.\nClick to "
                    "end it now"),
                 false);
}

void LiveControl::stopLive(bool afterDelay) {
    TandraCore* handle = core_.handle();
    if (afterDelay && streamDelay_ >= 1) {
        ending_ = true;
        showEnding(streamDelay_);
        window_.showToast(tr("Stopping after the delay: viewers see everything up to now, then the "
                             "stream ends."),
                          6000);
        offThread(
            this, handle, [handle] { return answerOf(core_live_stop(handle)); },
            [this](const QJsonObject& reply) {
                lastAnswer_ = reply;
                if (ending_) {  // the summary at the end counts what they lost up to now
                    lastLiveStatus_ = recordingtext::withRunLosses(lastLiveStatus_, reply);
                }
            });
        return;
    }
    // The summary counts the whole run: the status of this moment now, then the stop's own
    // answer, which has what the destinations lost up to their end.
    lastLiveStatus_ = recordingtext::withRunLosses(lastLiveStatus_, liveStatus());
    const QJsonObject before = lastLiveStatus_;
    const QString told = recordingtext::streamEndSummary(before);
    liveEnded();
    stopping_ = true;
    offThread(
        this, handle, [handle] { return answerOf(core_live_stop_now(handle)); },
        [this, before, told](const QJsonObject& reply) {
            stopping_ = false;
            lastAnswer_ = reply;
            const QString summary =
                recordingtext::streamEndSummary(recordingtext::withRunLosses(before, reply));
            if (summary != told && !isLiveOrStarting()) {
                window_.showToast(summary, 8000);
            }
            emit liveChanged();
        });
}

void LiveControl::stopDestinations(const QStringList& keys,
                                   std::function<void(const QJsonObject&)> completion) {
    const QList<endplan::Row> sending = endplan::rows(liveStatus(), accountName_);
    QStringList ending;
    for (const endplan::Row& row : sending) {
        if (keys.contains(row.key)) {
            ending.append(row.key);
        }
    }
    if (ending.isEmpty()) {
        if (completion) {
            completion(QJsonObject{{"ok", true}, {"changed", false}});
        }
        return;
    }
    if (ending.size() == sending.size()) {
        stopLive(false);
        if (completion) {
            completion(QJsonObject{{"ok", true}, {"ended_stream", true}});
        }
        return;
    }
    QStringList ids;
    for (const QString& key : ending) {
        ids.append(destinations::liveId(key));
    }
    stoppingIds_.append(ids);
    const QString names = labelsOf(ending, accountName_);
    qInfo().noquote() << "live: ending" << names << "while the rest go on";
    window_.showToast(tr("Ending %1…").arg(names), 5000);
    TandraCore* handle = core_.handle();
    offThread(
        this, handle,
        [handle, ids] {
            QJsonArray results;
            QStringList errors;
            for (const QString& id : ids) {
                const QByteArray text = id.toUtf8();
                const QJsonObject answer = answerOf(core_live_stop_destination(handle, text.constData()));
                // A final status carries "error": null when the destination ended well.
                const QString error = answer.value(QStringLiteral("error")).toString();
                if (!error.isEmpty()) {
                    errors.append(error);
                }
                results.append(answer);
            }
            return QJsonObject{{"results", results}, {"errors", QJsonArray::fromStringList(errors)}};
        },
        [this, ids, names, completion](const QJsonObject& packed) {
            for (const QString& id : ids) {
                stoppingIds_.removeAll(id);
                forgetRecoveryDestination(id);
            }
            QStringList errors;
            for (const QJsonValue& one : packed.value(QStringLiteral("errors")).toArray()) {
                errors.append(one.toString());
            }
            lastAnswer_ = errors.size() == ids.size()
                              ? QJsonObject{{"error", errors.join(QStringLiteral("; "))}}
                              : QJsonObject{{"ok", true}, {"status", packed.value(QStringLiteral("results"))}};
            if (completion) {
                completion(lastAnswer_);
            }
            if (!errors.isEmpty()) {
                window_.showToast(tr("Couldn't stop streaming to %1: %2")
                                      .arg(names, errors.join(QStringLiteral("; "))),
                                  8000);
            } else {
                window_.showToast(tr("Stopped streaming to %1. Everything else carries on.").arg(names),
                                  5000);
            }
            refreshLive();
            emit liveChanged();
        });
}

}  // namespace tandra
