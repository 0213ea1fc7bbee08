#pragma once
// "--stream-info" (a picture run) opens the stream info manager on the main window and pictures
// it "--wait" + 2500 ms later (0 written, 3 not or no manager). With "--stream-info-search <text>"
// the category search is opened and typed into instead, and its pop-up pictured (left open).
// "--stream-info-apply" presses each manager's update button ("stream-info: update enabled
// true|false"); "--stream-info-tags a,b" (with "--stream-info-width <w>") fills the tags at that
// width, and the chip row is measured ("stream-info: window WxH, chip row WxH, N of M chips
// inside, row inside window: yes|no").

#include <QStringList>

#include "selftest/registry.h"

namespace tandra::selftest {

HookRow streamInfoHook();

// The tags of "--stream-info-tags": split at commas, empty entries dropped.
QStringList streamInfoTags(const QString& value);

}  // namespace tandra::selftest
