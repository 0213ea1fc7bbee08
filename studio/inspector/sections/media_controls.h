#pragma once
// The playback panel of a media source: play or pause, start over, the previous and next item of
// a playlist, the time, a slider to seek and the name of the item playing. It asks and steers the
// preview's player only through its hooks; while it plays on air a timer moves the time on from
// the last status, without asking again.

#include <QJsonObject>
#include <QString>
#include <QWidget>

#include "inspector/sections/media_hooks.h"

class QLabel;
class QSlider;
class QTimer;
class QToolButton;

namespace tandra {

class MediaControls : public QWidget {
    Q_OBJECT

  public:
    MediaControls(const QString& sourceId, MediaHooks hooks, QWidget* parent = nullptr);
    ~MediaControls() override;

    const QString& sourceId() const { return sourceId_; }
    void refresh();
    void updatePosition();
    void sendAction(const QJsonObject& request);

    QToolButton* playButton() const { return play_; }
    QToolButton* restartButton() const { return restart_; }
    QToolButton* previousButton() const { return previous_; }
    QToolButton* nextButton() const { return next_; }
    QSlider* slider() const { return slider_; }
    QLabel* timeLabel() const { return time_; }
    QLabel* playlistLabel() const { return playlist_; }
    QTimer* positionTimer() const { return timer_; }

  private:
    QString sourceId_;
    MediaHooks hooks_;
    QJsonObject last_;
    QToolButton* play_ = nullptr;
    QToolButton* restart_ = nullptr;
    QToolButton* previous_ = nullptr;
    QToolButton* next_ = nullptr;
    QSlider* slider_ = nullptr;
    QLabel* time_ = nullptr;
    QLabel* playlist_ = nullptr;
    QTimer* timer_ = nullptr;
    bool dragging_ = false;
};

}  // namespace tandra
