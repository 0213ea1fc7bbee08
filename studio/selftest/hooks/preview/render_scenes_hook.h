#pragma once
// "--render-scenes <folder>": every scene of the collection put on air in turn and the main
// canvas read back through the preview's renderer once it has settled (TANDRA_RENDER_WAIT_MS,
// 3000 ms unless a positive number), saved as "00.png", "01.png"... at "--size WxH" (1920 x 1080
// unless two positive numbers), and "scenes.json" pairing each scene's name with its picture
// (an empty file name when none was read). "render-scenes: <n> scenes" and 0; 11 at once, with
// no line, without a preview renderer. With "--chat-replay <file>" the recorded chat goes to the
// core first ("chat-replay: injected <n>").

#include "selftest/registry.h"

namespace tandra::selftest {

HookRow renderScenesHook();

}  // namespace tandra::selftest
