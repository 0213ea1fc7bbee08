#pragma once
// The small picture of what is on air, shown beside the edited preview in studio mode. It only
// shows: it copies the main canvas's program out of the renderer whenever a newer picture
// exists (about 30 times a second while seen, once a second while hidden) and paints it.

#include <QImage>
#include <QWidget>

#include <functional>

class QTimer;
struct TandraRenderer;

namespace tandra {

class CoreClient;

class ProgramMonitor : public QWidget {
    Q_OBJECT

  public:
    using RendererProvider = std::function<TandraRenderer*()>;
    ProgramMonitor(CoreClient& core, RendererProvider rendererProvider, QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
    // Where the program's picture lies in the widget: 16 pixels in, at the main canvas's aspect.
    QRectF pictureRect() const;
    // The number of the last program picture copied out (0 before the first).
    quint64 lastSerial() const { return lastSerial_; }
    // The refresh timer, for the window to slow while nobody can see the monitor.
    QTimer* pollTimer() const { return pollTimer_; }

  public slots:
    // Repaints when a newer program picture exists.
    void refreshIfNewFrame();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // The program's screenshot and projector entries.
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    CoreClient& core_;
    RendererProvider rendererProvider_;
    QImage frameBuffer_;
    QImage shownFrame_;
    quint64 lastSerial_ = 0;
    QTimer* pollTimer_ = nullptr;
};

}  // namespace tandra
