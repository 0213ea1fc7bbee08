#include "selftest/harness/dialog_input.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QColorDialog>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace tandra::selftest {
namespace {

constexpr int kAnswerTickMs = 100;
constexpr int kAnswerTicks = 20;

void armScrub(QColorDialog* dialog, int steps, int stepMs, int hueStep, int hueFrom, int saturation, int value) {
    for (int n = 0; n < steps; ++n) {
        const QColor colour = QColor::fromHsv((n * hueStep + hueFrom) % 360, saturation, value, 255);
        QTimer::singleShot(n * stepMs, dialog, [dialog, colour] { dialog->setCurrentColor(colour); });
    }
}

}  // namespace

QLineEdit* lineEditNamed(const QWidget* root, const QString& name) {
    if (root == nullptr) {
        return nullptr;
    }
    for (QLineEdit* field : root->findChildren<QLineEdit*>()) {
        if (field->accessibleName() == name) {
            return field;
        }
    }
    return nullptr;
}

void typeInto(QLineEdit* field, const QString& text) {
    if (field == nullptr) {
        return;
    }
    field->setText(text);
    emit field->textEdited(text);
}

QStringList signInFields(const QString& value) {
    return value.split(QLatin1Char(':')).mid(0, 3);
}

bool fillSignIn(const QWidget* dialog, const QStringList& fields) {
    QLineEdit* user = lineEditNamed(dialog, QCoreApplication::translate("tandra::AccountDialog", "Username or email"));
    QLineEdit* password = lineEditNamed(dialog, QCoreApplication::translate("tandra::AccountDialog", "Password"));
    if (fields.size() < 2 || user == nullptr || password == nullptr) {
        return false;
    }
    user->setText(fields.at(0));
    password->setText(fields.at(1));
    pressDefaultButtons(dialog);
    return true;
}

bool fillSignInCode(const QWidget* dialog, const QStringList& fields) {
    QLineEdit* code = lineEditNamed(dialog, QCoreApplication::translate("tandra::AccountDialog", "Code"));
    if (fields.size() < 3 || code == nullptr) {
        return false;
    }
    code->setText(fields.at(2));
    pressDefaultButtons(dialog);
    return true;
}

void pressDefaultButtons(const QWidget* root) {
    if (root == nullptr) {
        return;
    }
    for (QPushButton* button : root->findChildren<QPushButton*>()) {
        if (button->isDefault()) {
            button->click();
        }
    }
}

bool typeIntoPopup(const QString& text) {
    QWidget* popup = QApplication::activePopupWidget();
    QLineEdit* field = popup != nullptr ? popup->findChild<QLineEdit*>() : nullptr;
    if (field == nullptr) {
        return false;
    }
    field->setText(text);
    return true;
}

int clickVisibleOfClass(const QWidget* root, const char* className) {
    int clicked = 0;
    if (root == nullptr) {
        return clicked;
    }
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
        if (button->inherits(className) && button->isVisible()) {
            button->click();
            ++clicked;
        }
    }
    return clicked;
}

bool acceptModalOfClass(const char* className) {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->inherits(className)) {
        return false;
    }
    dialog->accept();
    return true;
}

void answerMessageBoxes(QObject* context, std::shared_ptr<bool> asked) {
    auto* timer = new QTimer(context);
    timer->setInterval(kAnswerTickMs);
    auto left = std::make_shared<int>(kAnswerTicks);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, left, asked = std::move(asked)] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            *asked = true;
            box->reject();
        }
        if (--*left < 1) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

void scrubColourFirstBurst(QColorDialog* dialog) {
    armScrub(dialog, 60, 16, 5, 20, 190, 245);
}

void scrubColourSecondBurst(QColorDialog* dialog) {
    armScrub(dialog, 20, 45, 7, 200, 160, 235);
}

}  // namespace tandra::selftest
