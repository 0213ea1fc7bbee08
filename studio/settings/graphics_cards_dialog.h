#pragma once
// Where the user chooses the graphics card that draws the scenes and the one whose encoder
// encodes, and sees every card the core finds: its kind, memory, monitors and encoder. The card
// list is asked for once, off the GUI thread; Save hands the two choices to the core and keeps
// them in the settings.

#include <QDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>

#include <functional>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QVBoxLayout;

struct TandraCore;
struct TandraRenderer;

namespace tandra {

// "8.0 GB" under 10 GB, "24 GB" from 10 up, "512 MB" under a gigabyte; empty for 0 and below.
QString formatVideoMemory(double bytes);
// "integrated", "dedicated", "virtual", "software"; empty for another kind.
QString cardKindWord(const QString& kind);

class GraphicsCardsDialog : public QDialog {
    Q_OBJECT

  public:
    // Either handle may be null: without a renderer no card is drawing now.
    GraphicsCardsDialog(TandraCore* core, TandraRenderer* renderer, QWidget* parent = nullptr);

    // Fills the boxes and the card list from the core's report (done once it arrives).
    void rebuild(const QJsonObject& answer);
    bool loaded() const { return loaded_; }
    QComboBox* drawBox() const { return drawOn_; }
    QComboBox* encodeBox() const { return encodeOn_; }
    QString drawNote() const;
    // The card frames' title lines, in the list's order.
    QStringList cardTitles() const;
    // What the studio uses of each card, by the card's key, put under each card; a card whose
    // text is empty shows no such line.
    void setCardUse(std::function<QString(const QString& cardKey)> text);
    // The use lines shown, by card key.
    QMap<QString, QString> cardUseLines() const;

  private:
    void updateNotes();
    void save();
    void selectChoice(QComboBox* box, const QJsonValue& value);
    // What Save sends for the box's entry: "auto", "software", a card; nothing for a kept one.
    QJsonValue choiceOf(QComboBox* box) const;
    QWidget* cardFrame(const QJsonObject& card);
    void updateCardUse();

    TandraRenderer* renderer_ = nullptr;
    QJsonObject answer_;
    bool loaded_ = false;
    QLabel* loading_ = nullptr;
    QWidget* body_ = nullptr;
    QComboBox* drawOn_ = nullptr;
    QComboBox* encodeOn_ = nullptr;
    QLabel* drawNote_ = nullptr;
    QLabel* encodeNote_ = nullptr;
    QVBoxLayout* cardList_ = nullptr;
    std::function<QString(const QString&)> cardUse_;
    QDialogButtonBox* buttons_ = nullptr;
};

}  // namespace tandra
