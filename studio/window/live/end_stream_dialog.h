#pragma once
// "End the stream where?": one tick per sending destination (ticked: it ends; unticked: it keeps
// streaming). Names show as plain text.

#include <QDialog>
#include <QList>
#include <QStringList>

#include "window/live/end_plan.h"

class QCheckBox;
class QPushButton;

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
    // End's handler: with a destination ticked, marks the dialog confirmed and accepts it;
    // without one, nothing happens.
    void confirm();

    QList<QCheckBox*> ticks() const { return ticks_; }
    QPushButton* endButton() const { return end_; }

  private:
    void updateButton();

    QList<endplan::Row> plan_;
    QList<QCheckBox*> ticks_;
    QPushButton* end_ = nullptr;
    bool confirmed_ = false;
};

}  // namespace tandra
