#pragma once
// The preview's watch over the presenter that draws its canvas into its window, as a small
// machine the widget feeds with each look (the presenter's state, its error text, the time): it
// waits for the first picture, rides out a lost graphics device while the renderer makes a new
// one (up to 15 s, at most twice in a widget's life), and says when to give the GPU preview up.

#include <QString>
#include <QStringList>

namespace tandra {

struct WatchStep {
    enum class Action {
        Keep,            // go on watching
        GiveUp,          // give the GPU preview up for `reason`
        NoFirstPicture,  // no picture in 3 s: log the presenter's status, then give up
    };
    Action action = Action::Keep;
    QString reason;
    int intervalMs = 0;  // the watch's new interval; 0 leaves it
    QStringList infoLines;
};

class PresenterWatch {
  public:
    // A binding was made at `nowMs` (a lost device stays noted: the next good look says so).
    void bound(qint64 nowMs);
    // States as the core reports them: below 0 failed, 1 a picture shown, 2 alive, 3 the window
    // not visible, anything else no picture yet.
    WatchStep look(int state, const QString& error, qint64 nowMs);
    // The state to look at, given whether the presenter's window is shown on the screen: the
    // core cannot always tell a window minimized or hidden on the desktop, and reports only that
    // nothing is shown yet; the widget knows, and such a window is not visible (not failed).
    static int seenState(int coreState, bool windowShown);
    bool firstPictureShown() const { return firstPictureShown_; }

  private:
    bool firstPictureShown_ = false;
    bool notVisibleLogged_ = false;
    bool deviceLost_ = false;
    int deviceLossCount_ = 0;  // never reset for the widget's life
    qint64 stateSince_ = 0;
};

}  // namespace tandra
