#pragma once
// Keeps a list at its newest row while the user has not scrolled away from the bottom.

#include <QObject>
#include <QPointer>

class QListView;

namespace tandra::chat {

class BottomFollow : public QObject {
    Q_OBJECT

  public:
    BottomFollow(QListView* list, int slack);

    bool following() const { return following_; }
    void jumpToBottom();

  signals:
    void followingChanged(bool following);

  private:
    void check();

    QPointer<QListView> list_;
    int slack_ = 4;
    bool following_ = true;
};

}  // namespace tandra::chat
