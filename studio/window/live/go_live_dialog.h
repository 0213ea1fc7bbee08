#pragma once
// The Go live window: one tick per destination the stream would go to (all ticked), what needs
// attention about each one's stream key (with its platform's settings a click away), the stream
// delay it starts with, the viewer-mix summary and the silent-sound hint the window provides,
// and Go live. Names show as plain text.

#include <QDialog>
#include <QJsonArray>
#include <QHash>
#include <QList>

class QCheckBox;
class QLabel;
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
    // One per destination, hidden while its key needs nothing.
    QList<QLabel*> keyNotes() const { return notes_; }
    // Reads the stream keys' check again.
    void refreshKeyNotes();
    QPushButton* goLiveButton() const { return goLive_; }

  private:
    void updateButton();

    QJsonArray records_;
    QList<QCheckBox*> ticks_;
    QList<QLabel*> notes_;
    QHash<int, QPushButton*> openButtons_;
    QPushButton* goLive_ = nullptr;
};

}  // namespace tandra
