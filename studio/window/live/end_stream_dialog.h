#pragma once
// "End the stream where?": one row per sending destination with a tick (ticked: it ends;
// unticked: it keeps streaming), a hint that names what keeps going, and End. A click anywhere
// on a row flips its tick. Names show as plain text.

#include <QDialog>
#include <QList>
#include <QStringList>

#include "window/live/end_plan.h"

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QScreen;
class QScrollArea;

namespace tandra {

class EndStreamDialog : public QDialog {
    Q_OBJECT

  public:
    // `preselected` empty: every row is ticked; else only those keys.
    EndStreamDialog(const QList<endplan::Row>& plan, const QStringList& preselected,
                    QWidget* parent = nullptr);

    // The user confirmed ending the stream on the ticked destinations: set only by End (or
    // Return, which the dialog's guard gives to End) while one is ticked, and never cleared.
    bool ended() const { return confirmed_; }
    QStringList tickedKeys() const;
    // Ticks or unticks the row of the key; a key without a row changes nothing.
    void setTicked(const QString& key, bool ticked);
    // End's handler: with a destination ticked, marks the dialog confirmed and accepts it;
    // without one, nothing happens.
    void confirm();

    QList<QCheckBox*> ticks() const { return ticks_; }
    QPushButton* endButton() const { return end_; }
    QLabel* hint() const { return hint_; }

    // "End stream", or "End %1 of %2" while some of several keep going.
    static QString endButtonText(int ticked, int total);
    // "a", "a and b", "a, b and c".
    static QString joinWithAnd(const QStringList& names);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void refresh();
    void fitToScreen(QScreen* screen);

    QList<endplan::Row> plan_;
    QList<QCheckBox*> ticks_;
    QList<QFrame*> rows_;
    QScrollArea* scroll_ = nullptr;
    QWidget* list_ = nullptr;
    QLabel* hint_ = nullptr;
    QPushButton* end_ = nullptr;
    bool confirmed_ = false;
};

}  // namespace tandra
