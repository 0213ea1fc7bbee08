#pragma once
// Where the user chooses the network card live streams go out on ("Stream on") and a card to fall
// back on when that one is unplugged or loses its connection ("Backup"), and sees the computer's
// cards with their addresses and whether each can carry a stream now. It never talks to the core
// itself: it is given a card-list function and an apply function, and asks the card list again
// every 2 s while it is open.
//
// The card list is {"cards": [{"key", "name", "addresses", "streams", ...}], "choice": {"preferred",
// "backup"}}; a choice value is a card reference {"key", "name"} or the word "auto" (preferred)
// or "none" (backup). The apply function's answer is a failure when it has an "error".

#include <QDialog>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

#include <functional>

class QComboBox;
class QLabel;
class QTimer;
class QVBoxLayout;

namespace tandra {

class NetworkCardsDialog : public QDialog {
    Q_OBJECT

  public:
    using CardList = std::function<QJsonObject()>;
    using Apply = std::function<QJsonObject(const QJsonObject&)>;

    // An empty card list reads as no cards; an empty apply function refuses every choice.
    NetworkCardsDialog(QWidget* parent, CardList cardList, Apply apply);

    // {"preferred", "backup"} as Save sends it: "backup" is "none" when streaming on Automatic or
    // when it names the card streamed on.
    QJsonObject currentChoice() const;
    // Asks the card list again; rebuilds only when its cards changed.
    void pollCards();

    QComboBox* streamOnBox() const { return streamOn_; }
    QComboBox* backupBox() const { return backup_; }
    QString explanation() const;
    // The save failure shown, empty while none is.
    QString error() const;
    // One line per card shown: "{name} | {addresses} | {state}", or the empty list's text.
    QStringList cardLines() const;

  private:
    void rebuild(const QJsonObject& list);
    void updateExplanation();
    void save();

    CardList cardList_;
    Apply apply_;
    QJsonObject list_;
    QComboBox* streamOn_ = nullptr;
    QComboBox* backup_ = nullptr;
    QLabel* explanation_ = nullptr;
    QLabel* error_ = nullptr;
    QVBoxLayout* cards_ = nullptr;
    QTimer* refresh_ = nullptr;
};

}  // namespace tandra
