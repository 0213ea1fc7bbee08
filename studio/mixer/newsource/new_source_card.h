#pragma once
// The card at the mixer's bottom right that asks, once per new source with sound, who of the
// stream's viewers hears it and whether the VOD keeps it; several new sources are asked one after
// another. Apply sends the answer as one undoable edit; "Keep it as it is" (or 45 s without an
// answer) leaves the source as it was created.

#include <QFrame>
#include <QJsonObject>
#include <QPointer>
#include <QStringList>

#include "mixer/newsource/new_source_audio.h"

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QPushButton;
class QTimer;
class QToolButton;

namespace tandra {

class CoreClient;

class NewSourceAudioCard : public QFrame {
    Q_OBJECT

  public:
    NewSourceAudioCard(CoreClient& client, QWidget* parent);

    // Milliseconds until an untouched card moves on by itself; 0 or less: never.
    static void setDismissMs(int ms);
    static int dismissMs();

    // The widget the card sits in (the mixer panel); without one, the parent's corner.
    void setAnchor(QWidget* anchor);
    // Queues the sources and shows the first when idle.
    void ask(const QStringList& sourceIds);
    // Drops the queue and closes the card.
    void stopAsking();

    QString current() const { return current_; }
    QStringList queued() const { return queue_; }
    NewSourceChoice choice() const { return choice_; }
    bool touched() const { return touched_; }

    // What the card's buttons do, for a script that answers the card as a user would: pick who
    // hears the source and whether the VOD keeps it, send it, or keep the source as it is.
    void choose(const QString& viewers, bool inVod);
    void apply();
    void keep();

  signals:
    // The source being asked about; empty when the card closes.
    void asking(QString sourceId);
    // "Don't ask for new sources" was clicked.
    void stoppedAsking();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    void build();
    void showNext();
    void finish();
    void updateView();
    void followModel();
    void place();
    void dismissTimeout();
    void restartDismiss();

    CoreClient& client_;
    QPointer<QWidget> anchor_;
    QString current_;
    QJsonObject plan_;
    QStringList queue_;
    NewSourceChoice choice_;
    bool touched_ = false;
    QLabel* icon_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* more_ = nullptr;
    QLabel* note_ = nullptr;
    QButtonGroup* viewers_ = nullptr;
    QButtonGroup* vod_ = nullptr;
    QToolButton* close_ = nullptr;
    QPushButton* apply_ = nullptr;
    QTimer* dismiss_ = nullptr;
    QTimer* follow_ = nullptr;
};

}  // namespace tandra
