#pragma once
// The strip along the bottom of the main window. At its right end, left to right: the preview
// drawing policy's note while there is one, what the studio itself uses of the processor and the
// graphics card (a left click asks for the graphics-card choice), and the program frame rate
// against the canvas's, followed by every capture on the program that can't keep up. The
// readouts are refreshed once a second while the bar is shown; the core is asked off the GUI
// thread, since its clock statistics wait for the clock thread. Whether the bar is shown is the
// user's setting "window/statusBar".

#include <QElapsedTimer>
#include <QJsonObject>
#include <QStatusBar>

#include <functional>

#include "window/status/frame_rate_meter.h"

struct TandraRenderer;
class QLabel;
class QTimer;

namespace tandra {

class CoreClient;

class StudioStatusBar : public QStatusBar {
    Q_OBJECT

  public:
    using RendererFunction = std::function<TandraRenderer*()>;

    StudioStatusBar(CoreClient& core, RendererFunction renderer, QWidget* parent = nullptr);
    ~StudioStatusBar() override;

    QLabel* noteLabel() const { return noteLabel_; }
    QLabel* usageLabel() const { return usageLabel_; }
    QLabel* rateLabel() const { return rateLabel_; }
    bool polling() const;
    const FrameRateMeter& meter() const { return meter_; }

    // What one poll read of the core: the drawing card's status text, the clock statistics and
    // the usage report.
    struct Reading {
        QString gpuStatus;
        QJsonObject stats;
        QJsonObject usage;
        qint64 at = 0;
    };
    // Puts one reading of that renderer onto the labels, as a poll does when its answer comes.
    void applyReading(TandraRenderer* renderer, const Reading& reading);

    static bool statusBarShown();
    // Stores the choice and shows or hides every status bar of the application.
    static void setStatusBarShown(bool shown);

  signals:
    void graphicsCardsRequested();
    // A poll's reading is on the labels.
    void polled();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void poll();
    void updateNote();

    CoreClient& core_;
    RendererFunction renderer_;
    QLabel* usageLabel_ = nullptr;
    QLabel* rateLabel_ = nullptr;
    QLabel* noteLabel_ = nullptr;
    QTimer* pollTimer_ = nullptr;
    QElapsedTimer clock_;
    FrameRateMeter meter_;
    TandraRenderer* lastRenderer_ = nullptr;
    // One reading at a time: a poll while the last one is still out is skipped.
    bool reading_ = false;
};

}  // namespace tandra
