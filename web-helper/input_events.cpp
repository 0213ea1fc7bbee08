#include "input_events.h"

#include <QApplication>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>

#include "command_link.h"
#include "web/page_addresses/page_addresses.h"

namespace tandra::web_helper {
namespace {

Qt::KeyboardModifiers modifiers_of(int64_t flags) {
    Qt::KeyboardModifiers modifiers;
    if (flags & 0x2) modifiers |= Qt::ShiftModifier;
    if (flags & 0x4) modifiers |= Qt::ControlModifier;
    if (flags & 0x8) modifiers |= Qt::AltModifier;
    if (flags & 0x80) modifiers |= Qt::MetaModifier;
    if (flags & 0x200) modifiers |= Qt::KeypadModifier;
    return modifiers;
}

Qt::MouseButtons buttons_of(int64_t flags) {
    Qt::MouseButtons buttons;
    if (flags & 0x10) buttons |= Qt::LeftButton;
    if (flags & 0x20) buttons |= Qt::MiddleButton;
    if (flags & 0x40) buttons |= Qt::RightButton;
    return buttons;
}

// The Qt key of a Windows virtual key code, as the link's key events carry them.
int qt_key(uint32_t code) {
    if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z')) {
        return static_cast<int>(code);
    }
    if (code >= 0x70 && code <= 0x87) {
        return Qt::Key_F1 + static_cast<int>(code - 0x70);
    }
    switch (code) {
        case 0x08: return Qt::Key_Backspace;
        case 0x09: return Qt::Key_Tab;
        case 0x0D: return Qt::Key_Return;
        case 0x10: return Qt::Key_Shift;
        case 0x11: return Qt::Key_Control;
        case 0x12: return Qt::Key_Alt;
        case 0x1B: return Qt::Key_Escape;
        case 0x20: return Qt::Key_Space;
        case 0x21: return Qt::Key_PageUp;
        case 0x22: return Qt::Key_PageDown;
        case 0x23: return Qt::Key_End;
        case 0x24: return Qt::Key_Home;
        case 0x25: return Qt::Key_Left;
        case 0x26: return Qt::Key_Up;
        case 0x27: return Qt::Key_Right;
        case 0x28: return Qt::Key_Down;
        case 0x2D: return Qt::Key_Insert;
        case 0x2E: return Qt::Key_Delete;
        default: return Qt::Key_unknown;
    }
}

int64_t operand(const std::vector<std::string_view>& words, size_t at) {
    return at < words.size() ? decimal(words[at]) : 0;
}

void commit_text(QWidget* target, const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(target, &event);
}

}  // namespace

void deliver_input(QWidget* target, const std::vector<std::string_view>& words) {
    if (words.empty() || target == nullptr) {
        return;
    }
    const std::string_view kind = words[0];
    if (kind == "move" || kind == "leave") {
        const QPointF at(static_cast<double>(operand(words, 1)), static_cast<double>(operand(words, 2)));
        const int64_t flags = operand(words, 3);
        if (kind == "leave") {
            QEvent event(QEvent::Leave);
            QApplication::sendEvent(target, &event);
            return;
        }
        QMouseEvent event(QEvent::MouseMove, at, target->mapToGlobal(at), Qt::NoButton,
                          buttons_of(flags), modifiers_of(flags));
        QApplication::sendEvent(target, &event);
    } else if (kind == "down" || kind == "up") {
        const QPointF at(static_cast<double>(operand(words, 1)), static_cast<double>(operand(words, 2)));
        const int64_t button = operand(words, 3);
        const int64_t clicks = std::clamp<int64_t>(operand(words, 4), 1, 3);
        const int64_t flags = operand(words, 5);
        static constexpr Qt::MouseButton by_index[] = {Qt::LeftButton, Qt::MiddleButton,
                                                       Qt::RightButton};
        if (button < 0 || button > 2) {
            return;
        }
        const Qt::MouseButton which = by_index[button];
        Qt::MouseButtons held = buttons_of(flags);
        QEvent::Type type = QEvent::MouseButtonRelease;
        if (kind == "down") {
            held |= which;
            type = clicks >= 2 ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress;
        } else {
            held &= ~Qt::MouseButtons(which);
        }
        QMouseEvent event(type, at, target->mapToGlobal(at), which, held, modifiers_of(flags));
        QApplication::sendEvent(target, &event);
    } else if (kind == "wheel") {
        const QPointF at(static_cast<double>(operand(words, 1)), static_cast<double>(operand(words, 2)));
        const QPoint delta(static_cast<int>(operand(words, 3)), static_cast<int>(operand(words, 4)));
        const int64_t flags = operand(words, 5);
        QWheelEvent event(at, target->mapToGlobal(at), QPoint(), delta, buttons_of(flags),
                          modifiers_of(flags), Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    } else if (kind == "keydown" || kind == "keyup") {
        const auto code = static_cast<uint32_t>(operand(words, 1));
        const auto native = static_cast<quint32>(operand(words, 2));
        const auto character = static_cast<char16_t>(operand(words, 3));
        const int64_t flags = operand(words, 5);
        // Printable characters arrive as their own "char" events; a key press carries text only
        // for the keys that edit (Return, Backspace, Tab) so that nothing is typed twice.
        QString text;
        if (character == u'\r' || character == u'\b' || character == u'\t') {
            text = QString(QChar(character));
        }
        QKeyEvent event(kind == "keydown" ? QEvent::KeyPress : QEvent::KeyRelease, qt_key(code),
                        modifiers_of(flags), native, native, 0, text);
        QApplication::sendEvent(target, &event);
    } else if (kind == "char") {
        const auto character = static_cast<char16_t>(operand(words, 3));
        if (character >= 32 && character != 127) {
            commit_text(target, QString(QChar(character)));
        }
    } else if (kind == "text") {
        if (words.size() < 2) {
            return;
        }
        const auto bytes = web::base64_decode(words[1]);
        if (bytes) {
            commit_text(target, QString::fromUtf8(bytes->data(), static_cast<qsizetype>(bytes->size())));
        }
    } else if (kind == "focus") {
        const bool take = operand(words, 1) != 0;
        if (take) {
            target->window()->activateWindow();
            target->setFocus(Qt::OtherFocusReason);
        }
        QFocusEvent event(take ? QEvent::FocusIn : QEvent::FocusOut, Qt::OtherFocusReason);
        QApplication::sendEvent(target, &event);
    }
}

}  // namespace tandra::web_helper
