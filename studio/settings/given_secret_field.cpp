#include "settings/given_secret_field.h"

#include <QKeyEvent>

namespace tandra {

GivenSecretField::GivenSecretField(QWidget* parent) : QLineEdit(parent) {
    // Any edit the user made (a paste from the menu among them) makes the text the user's.
    connect(this, &QLineEdit::textEdited, this, [this] { given_ = false; });
}

void GivenSecretField::setGivenText(const QString& text) {
    setText(text);
    given_ = !text.isEmpty();
}

void GivenSecretField::keyPressEvent(QKeyEvent* event) {
    const QString typed = event->text();
    const bool edits = event->matches(QKeySequence::Paste) || event->key() == Qt::Key_Backspace ||
                       event->key() == Qt::Key_Delete || (!typed.isEmpty() && typed.front().isPrint());
    if (given_ && edits && !isReadOnly()) {
        given_ = false;
        clear();
    }
    QLineEdit::keyPressEvent(event);
}

}  // namespace tandra
