#pragma once
// The desktop notices on screen: up to three small cards, newest nearest the chosen corner of the
// chosen screen, each sliding in, resting about three seconds and fading out. The window floats
// above everything, never takes focus or input, and asks to be kept out of screen captures so
// the studio's own captures never put a notice into the stream.

#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QWidget>

#include <functional>

class QTimer;

namespace tandra::notices {

class NoticeWindow : public QWidget {
    Q_OBJECT

  public:
    struct Card {
        int event = 0;
        QString title;
        QString detail;
        qint64 born = 0;
        double opacity = 0.0;
        // How far the card is still pushed towards the screen edge, as a part of 14 px.
        double slide = 1.0;
    };

    explicit NoticeWindow(QWidget* parent = nullptr);
    ~NoticeWindow() override;

    void add(int event, const QString& title, const QString& detail);
    // Every card at rest, drawn into a transparent picture.
    QImage snapshot();
    // One animation step; the frame timer runs it every 16 ms while cards are shown.
    void tick();
    // Into the chosen corner of the chosen screen's available area.
    void place();
    void fitHeight();
    QSize cardSize(const Card& card) const;
    static QColor dotColor(int event);

    const QList<Card>& cards() const { return cards_; }
    bool animating() const;
    bool captureExcluded() const { return captureExcluded_; }
    // Milliseconds since the window was made (or of the clock a test gives it).
    qint64 now() const;
    void setClock(std::function<qint64()> clock) { clock_ = std::move(clock); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void excludeFromCapture();

    QList<Card> cards_;
    QTimer* frameTimer_ = nullptr;
    QElapsedTimer elapsed_;
    std::function<qint64()> clock_;
    bool captureExcluded_ = false;
};

// Makes the process-wide window unless one lives, shows the centre's notices on it, and deletes
// it later when `owner` goes.
void install(QObject* owner);
// The process-wide window; null before install and after its owner went.
NoticeWindow* installedWindow();

}  // namespace tandra::notices
