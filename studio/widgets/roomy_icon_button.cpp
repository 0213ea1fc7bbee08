#include "widgets/roomy_icon_button.h"

#include <type_traits>

#include <QEvent>
#include <QTimer>

namespace tandra {

template <typename Base>
RoomyIconButton<Base>::RoomyIconButton(const QString& text, QWidget* parent) : Base(parent) {
    Base::setText(text);
}

template <typename Base>
void RoomyIconButton<Base>::setOptionalIcon(const QIcon& icon) {
    if (icon.cacheKey() != optionalIcon_.cacheKey()) {
        optionalIcon_ = icon;
        Base::updateGeometry();
    }
    refitIcon();
}

template <typename Base>
void RoomyIconButton<Base>::linkIconGroup(const QList<RoomyIconButton*>& buttons) {
    for (RoomyIconButton* button : buttons) {
        button->peers_.clear();
        for (RoomyIconButton* other : buttons) {
            if (other != button) {
                button->peers_.append(other);
            }
        }
    }
}

template <typename Base>
int RoomyIconButton<Base>::iconRoom() const {
    return optionalIcon_.isNull() ? 0 : Base::iconSize().width() + 4;
}

template <typename Base>
bool RoomyIconButton<Base>::iconShown() const {
    if constexpr (std::is_same_v<Base, QToolButton>) {
        return Base::toolButtonStyle() != Qt::ToolButtonTextOnly;
    } else {
        return !Base::icon().isNull();
    }
}

template <typename Base>
int RoomyIconButton<Base>::textOnlyWidth() const {
    return Base::sizeHint().width() - (iconShown() ? iconRoom() : 0);
}

template <typename Base>
bool RoomyIconButton<Base>::hasIconRoom() const {
    return optionalIcon_.isNull() || Base::width() >= textOnlyWidth() + iconRoom();
}

template <typename Base>
QSize RoomyIconButton<Base>::sizeHint() const {
    QSize hint = Base::sizeHint();
    hint.setWidth(textOnlyWidth() + iconRoom());
    return hint;
}

template <typename Base>
QSize RoomyIconButton<Base>::minimumSizeHint() const {
    QSize hint = Base::minimumSizeHint();
    hint.setWidth(textOnlyWidth());
    return hint;
}

template <typename Base>
void RoomyIconButton<Base>::resizeEvent(QResizeEvent* event) {
    Base::resizeEvent(event);
    refitIcon();
    for (const QPointer<RoomyIconButton>& peer : peers_) {
        if (!peer.isNull()) {
            QPointer<RoomyIconButton> later = peer;
            QTimer::singleShot(0, peer.data(), [later] {
                if (!later.isNull()) {
                    later->refitIcon();
                }
            });
        }
    }
    QTimer::singleShot(0, this, [this] { refitIcon(); });
}

template <typename Base>
void RoomyIconButton<Base>::changeEvent(QEvent* event) {
    Base::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        refitIcon();
    }
}

template <typename Base>
void RoomyIconButton<Base>::refitIcon() {
    Base::setMinimumWidth(textOnlyWidth());
    bool show = !optionalIcon_.isNull() && hasIconRoom();
    for (const QPointer<RoomyIconButton>& peer : peers_) {
        if (!peer.isNull()) {
            show = show && peer->hasIconRoom();
        }
    }
    if constexpr (std::is_same_v<Base, QToolButton>) {
        if (Base::icon().cacheKey() != optionalIcon_.cacheKey()) {
            Base::setIcon(optionalIcon_);
        }
        if (show != iconShown()) {
            Base::setToolButtonStyle(show ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonTextOnly);
        }
    } else {
        const QIcon wanted = show ? optionalIcon_ : QIcon();
        if (Base::icon().cacheKey() != wanted.cacheKey()) {
            Base::setIcon(wanted);
        }
    }
}

template class RoomyIconButton<QPushButton>;
template class RoomyIconButton<QToolButton>;

}  // namespace tandra
