#pragma once
// Steps of the hooks that follow the window while it runs: the quit once the stream is out, the
// transitions bar's list closed, and the layer list's open rows kept up to date.

#include <QJsonObject>
#include <QSet>
#include <QString>

#include <memory>

class QEventLoop;
class QWidget;
struct TandraCore;

namespace tandra {
class LayersPanel;
}

namespace tandra::selftest {

// "quit-live: live, <frames> frames out; quitting" for the core's live status ("frames_published",
// 0 when it has none).
QString quitLiveLine(const QJsonObject& status);
// Reads the core's live status (none: an empty one), writes its quit line as an info line and
// asks the application to quit as a user's quit does (the run ends through the quit's steps).
void quitWhenLive(TandraCore* core);

// Closes the drop-down list of the transitions bar under `window`; nothing without a bar.
void closeTransitionList(QWidget* window);

// A check waiting in `loop` for the effect previews to render: ends the loop once the effects
// section has started a render (`started`) or a render is under way; else leaves it to the check.
// Whether it ended the loop.
bool endWaitOnEffectRender(QEventLoop& loop, bool started);

// While the panel lives, `expanded` holds the layer list's expanded rows as the panel last told
// them.
void followExpandedRows(LayersPanel* panel, std::shared_ptr<QSet<QString>> expanded);

}  // namespace tandra::selftest
