#pragma once
// "--chat-emote-picker" after a replayed chat (with "--snapshot"): at the given time the text of
// the "--chat-late" file goes into the chat and the chat tab whose key is "--chat-tab" is chosen;
// 300 ms later the chat dock opens its emote picker ("emote picker: didn't open" and 3 when it
// can't), on the "--picker-tab" platform when given. A 250 ms poll then waits for the picker's
// emotes (at most half of "--picker-wait", 9000 ms unless larger) before it searches
// ("--emote-search", over every platform with "--emote-all") and picks a section
// ("--picker-section"), and for the rest of the wait before it gives the grid the keyboard
// ("--emote-focus") and hovers an emote ("--emote-hover", an index) and a rail entry
// ("--rail-hover"). The picker's picture follows 900 ms later (3000 ms after an emote hover):
// 0 written, 3 not, or the picker gone ("emote picker: closed before the snapshot" when it went
// while the poll waited).

#include "selftest/harness/hook_frame.h"

namespace tandra::selftest {

// Arms the hook's steps `afterMs` after now.
void armChatEmotePicker(const HookFrame& frame, int afterMs);

// Where the poll stands: 0 waits to search, 1 waits to hover, 2 has done both.
int nextPickerPhase(int phase, bool settled, qint64 waitedMs, int waitLimitMs);

}  // namespace tandra::selftest
