#include "chat/bottom_follow.h"

#include <QListView>
#include <QScrollBar>

namespace tandra::chat {

BottomFollow::BottomFollow(QListView* list, int slack) : QObject(list), list_(list), slack_(slack) {
    QScrollBar* bar = list->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &BottomFollow::check);
    connect(bar, &QScrollBar::rangeChanged, this, [this] {
        if (following_ && list_ != nullptr) {
            list_->verticalScrollBar()->setValue(list_->verticalScrollBar()->maximum());
        }
    });
}

void BottomFollow::check() {
    if (list_ == nullptr) {
        return;
    }
    const QScrollBar* bar = list_->verticalScrollBar();
    const bool now = bar->value() >= bar->maximum() - slack_;
    if (now != following_) {
        following_ = now;
        emit followingChanged(now);
    }
}

void BottomFollow::jumpToBottom() {
    if (list_ == nullptr) {
        return;
    }
    list_->scrollToBottom();
    list_->verticalScrollBar()->setValue(list_->verticalScrollBar()->maximum());
    if (!following_) {
        following_ = true;
        emit followingChanged(true);
    }
}

}  // namespace tandra::chat
