#pragma once
// The Orbisk card at the top of the destinations menu: signed out, what the service is and a link
// to its site; signed in, the account handle.

#include "live/promo/orbisk_card.h"

class QLabel;

namespace tandra::orbisk {

class MenuCard : public Card {
    Q_OBJECT

  public:
    explicit MenuCard(ThemeHooks hooks, QWidget* parent = nullptr);

    void setConnected(const QString& handle, bool overQuillet);
    void setDisconnected();
    void restyle() override;

    bool isConnected() const { return connected_; }

  private:
    QLabel* mark_ = nullptr;
    QLabel* heading_ = nullptr;
    QLabel* about_ = nullptr;
    QLabel* link_ = nullptr;
    QLabel* status_ = nullptr;
    bool connected_ = false;
};

}  // namespace tandra::orbisk
