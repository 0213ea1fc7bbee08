#pragma once
// The strip under a layer's show and hide transitions where Play runs them on a sample card (an
// accent card with the layer's name): wait, show, hold, wait, hide, stay hidden, rest. Everything
// happens here; nothing is sent and nothing on air changes.

#include <QElapsedTimer>
#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QRectF>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <array>

class QPainter;

namespace tandra {

class TransitionSwatch : public QWidget {
  public:
    // What the strip draws at one moment of a run.
    struct Moment {
        bool card = false;       // whether the card is drawn at all
        QJsonObject record{};    // the transition drawn (empty: the card as it is)
        double x = 1;            // the card's visible amount
        int phase = 0;           // 0 show, 1 hide
        QString text{};          // the state text over it
    };

    explicit TransitionSwatch(QWidget* parent = nullptr);
    ~TransitionSwatch() override;

    void play(const QJsonObject& show, const QJsonObject& hide, const QString& label);
    int totalLength() const;
    bool running() const { return timer_.isActive(); }
    QString label() const { return label_; }
    void setLabel(const QString& label);
    double spin(int phase) const { return spins_.at(phase); }
    QString side(int phase) const { return sides_.at(phase); }

    // The moment `t` milliseconds into a run of these two transitions, or the rest after one.
    static Moment momentAt(const QJsonObject& show, const QJsonObject& hide, qint64 t,
                           bool running);
    // What is on the strip now.
    Moment moment() const;

    QRectF frameRect() const;
    QRectF sampleRect() const;
    QImage sampleCard(QSizeF size) const;
    void drawTransition(QPainter& painter, const QRectF& frame, const QRectF& sample,
                        const QJsonObject& record, double x, int phase) const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void tick();
    void drawCurl(QPainter& painter, const QRectF& sample, const QImage& card,
                  const QString& side, double shown, double curl) const;
    void drawStateLabel(QPainter& painter, const QString& text) const;

    QTimer timer_;
    QElapsedTimer clock_;
    std::array<QList<QImage>, 2> frames_{};
    QJsonObject showTransition_{};
    QJsonObject hideTransition_{};
    QString label_{};
    std::array<double, 2> spins_{0, 0};
    std::array<QString, 2> sides_{};
};

}  // namespace tandra
