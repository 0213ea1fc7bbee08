#pragma once
// The Go live window: one tick per destination the stream would go to (all ticked), the stream
// delay it starts with, and Go live. Names show as plain text.

#include <QDialog>
#include <QJsonArray>
#include <QList>

class QCheckBox;
class QPushButton;

namespace tandra {

class GoLiveDialog : public QDialog {
    Q_OBJECT

  public:
    // `records`: the destination records to offer, in order.
    explicit GoLiveDialog(const QJsonArray& records, QWidget* parent = nullptr);

    // The records left ticked, in the dialog's order.
    QJsonArray chosenDestinations() const;

    QList<QCheckBox*> ticks() const { return ticks_; }
    QPushButton* goLiveButton() const { return goLive_; }

  private:
    void updateButton();

    QJsonArray records_;
    QList<QCheckBox*> ticks_;
    QPushButton* goLive_ = nullptr;
};

}  // namespace tandra
