#pragma once
// The banner at the top of the platforms window that offers to connect Orbisk, or says it is.

#include "live/promo/orbisk_card.h"

class QLabel;
class QPushButton;

namespace tandra::orbisk {

class Spotlight : public Card {
    Q_OBJECT

  public:
    explicit Spotlight(ThemeHooks hooks, QWidget* parent = nullptr);

    // An empty handle: not connected.
    void setConnected(const QString& handle);
    void restyle() override;

  signals:
    void connectRequested();

  private:
    QLabel* mark_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* points_ = nullptr;
    QLabel* link_ = nullptr;
    QPushButton* connect_ = nullptr;
    QLabel* connected_ = nullptr;
    QString handle_;
};

}  // namespace tandra::orbisk
