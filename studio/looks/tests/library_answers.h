#pragma once
// The saved-looks library dialogs' questions answered as a user would, on the offscreen
// platform: a name typed into the text question, Yes to a message box.

#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QString>

#include <gtest/gtest.h>

#include "testing/when_modal.h"

namespace tandra::testing_support {

// Answers the next text question with `text`; with `message`, the message box that follows (when
// one comes) is answered with OK too and its words noted.
inline void answerName(const QString& text, QString* message = nullptr) {
    whenModal([text, message](QDialog* dialog) {
        auto* ask = qobject_cast<QInputDialog*>(dialog);
        ASSERT_NE(ask, nullptr);
        ask->setTextValue(text);
        if (message) {
            whenModal([message](QDialog* box) {
                if (auto* shown = qobject_cast<QMessageBox*>(box)) {
                    *message = shown->text();
                }
                box->accept();
            });
        }
        ask->accept();
    });
}

// Answers the next message box with Yes, noting its words.
inline void answerYes(QString* question) {
    whenModal([question](QDialog* box) {
        auto* shown = qobject_cast<QMessageBox*>(box);
        ASSERT_NE(shown, nullptr);
        *question = shown->text();
        shown->button(QMessageBox::Yes)->click();
    });
}

}  // namespace tandra::testing_support
