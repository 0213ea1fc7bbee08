#pragma once
// "--quit-while-live-after <ms>": 1500 ms after start the window goes live to Orbisk over Quillet
// (the test ingest of TANDRA_TEST_QUILLET_INGEST); once the stream is live with more than 30
// frames out, it waits the value's milliseconds and quits as a user's quit does, so the quit's
// own steps end the stream. 3: it couldn't go live; 4: not live with frames out within 30 s;
// 2 at once, with no line, without TANDRA_TEST_HOOKS and TANDRA_TEST_QUILLET_INGEST.

#include <QJsonObject>

#include "selftest/registry.h"

namespace tandra::selftest {

HookRow quitWhileLiveHook();

// Whether the window's answer to going live says the stream started: "ok" true, or one of its
// "results" ok.
bool startedLive(const QJsonObject& reply);

enum class LivePoll { Wait, Quit, GiveUp };
// What the poll does with one live status, `elapsedMs` after it began: quit once "state" is
// "live" with more than 30 "frames_published"; else give up after 30000 ms; else wait.
LivePoll livePollStep(const QJsonObject& status, qint64 elapsedMs);

}  // namespace tandra::selftest
