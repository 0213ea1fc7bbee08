#pragma once
// The settings menu's choices of how the studio uses the computer: keeping every source ready,
// decoding videos on the graphics card and the browser engine. Each reader takes the stored
// value as it is now; each writer stores the choice and hands it to the core where the core
// takes it while running.

#include <QJsonObject>
#include <QString>

namespace tandra::performance {

// "performance/keepReady", off unless turned on.
bool keepReady();
// Stores the choice and tells every running renderer at once.
void setKeepReady(bool on);
// "performance/hwDecode", on unless turned off.
bool hwDecode();
// Stores the choice and hands it to the core's decoding; a video already playing switches the
// next time it starts.
void setHwDecode(bool on);
// What keeping everything ready costs, from the running renderer's estimate; empty while no
// renderer runs or it gives none.
QString memoryText();
// The same text for one estimate {"sources", "bytes", "extra_bytes"}; empty for an empty one.
QString memoryTextFor(const QJsonObject& estimate);

}  // namespace tandra::performance

namespace tandra::webengine {

// "web/engine" 1: browser sources run in WebView2; anything else, the built-in engine.
bool isWebView2();
// Stores 1 for WebView2 and 0 otherwise; pages use it from the next start.
void setEngine(int engine);

}  // namespace tandra::webengine
