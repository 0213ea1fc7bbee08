#pragma once
// The framings of one layer: saved layouts it moves to smoothly, each with its own time and feel.
// Every action is one command; the section is made anew when the layer's framings change.

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>

class QPushButton;

namespace tandra {

class CoreClient;

class FramingsSection : public QWidget {
    Q_OBJECT

  public:
    FramingsSection(CoreClient& client, const QString& itemId, QWidget* parent = nullptr);

    void setLocked(bool locked);
    const QList<QPushButton*>& moveButtons() const { return moveButtons_; }
    // Opens the menu of that framing at the anchor (blocking until it closes).
    void showMenu(const QJsonObject& framing, QWidget* anchor);
    void saveCurrent();

  private:
    QJsonObject item() const;
    void send(const QString& label, const QJsonObject& command);
    void updateFraming(const QString& framingId, const QJsonObject& patch, const QString& label);

    CoreClient& client_;
    QString itemId_;
    QList<QPushButton*> moveButtons_;
    bool locked_ = false;
};

// "%1 s" with at most three significant digits: 750 is "0.75 s".
QString durationText(int ms);
// Changes exactly when a framing is added, removed, renamed, retimed or given another feel.
QString framingsSignature(const QJsonObject& item);
// A framing's time; 600 ms when missing or not whole.
int framingDuration(const QJsonObject& framing);

}  // namespace tandra
