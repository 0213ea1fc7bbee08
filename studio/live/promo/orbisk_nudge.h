#pragma once
// A one-line suggestion in the destinations menu to add Orbisk as a destination too, with a
// dismiss button the menu remembers.

#include "live/promo/orbisk_card.h"

class QLabel;
class QPushButton;
class QToolButton;

namespace tandra::orbisk {

class Nudge : public Card {
    Q_OBJECT

  public:
    explicit Nudge(ThemeHooks hooks, QWidget* parent = nullptr);
    void restyle() override;

  signals:
    void addRequested();
    void dismissed();

  private:
    QLabel* mark_ = nullptr;
    QPushButton* add_ = nullptr;
    QToolButton* dismiss_ = nullptr;
};

}  // namespace tandra::orbisk
