#pragma once
// "--stream-info-banner-test" (TANDRA_TEST_HOOKS only): the stream-info
// editor's banner for a title changed on Twitch while the person edits, fed records through the
// core's "test_heard" request. One "banner-test ok: <label>" or "banner-test FAILED: <label>" line
// a check, then "banner-test: all passed" (0) or "banner-test: <n> failed" (1); the editor's
// parts not found: 1.

#include <QString>

#include <functional>

#include "selftest/registry.h"

namespace tandra::selftest {

// Polls `done` until it holds or `limitMs` passed: events for at most 20 ms a pass, then 5 ms of
// sleep; the answer is `done` asked once more at the end.
bool waitForCondition(const std::function<bool()>& done, int limitMs);

HookRow streamInfoBannerHook();

}  // namespace tandra::selftest
