// The steps that act on dialogs and fields as a user would, on plain widgets: typing runs the
// field's own handlers, default buttons, pop-up fields, clicks by class, message boxes answered,
// the colour dialog's scrub bursts, and the sign-in check's fields filled into the real account
// dialog with a scripted account.

#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <mutex>

#include "selftest/harness/dialog_input.h"
#include "window/live/account_dialog.h"
#include "testing/qt_eventually.h"

namespace tandra::selftest {
namespace {

using testing_support::eventually;

TEST(DialogInput, FieldsAreFoundByNameTypedIntoAndSubmitted) {
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* user = new QLineEdit;
    user->setAccessibleName("Username or email");
    auto* password = new QLineEdit;
    password->setAccessibleName("Password");
    auto* sign = new QPushButton("Sign in");
    sign->setDefault(true);
    auto* cancel = new QPushButton("Cancel");
    for (QWidget* widget : std::initializer_list<QWidget*>{user, password, sign, cancel}) {
        layout->addWidget(widget);
    }
    QStringList edited;
    QObject::connect(password, &QLineEdit::textEdited, [&edited](const QString& text) { edited << text; });
    int signs = 0;
    int cancels = 0;
    QObject::connect(sign, &QPushButton::clicked, [&signs] { ++signs; });
    QObject::connect(cancel, &QPushButton::clicked, [&cancels] { ++cancels; });

    EXPECT_EQ(lineEditNamed(&dialog, "Password"), password);
    EXPECT_EQ(lineEditNamed(&dialog, "password"), nullptr) << "the name exactly";
    typeInto(lineEditNamed(&dialog, "Password"), "hunter2");
    EXPECT_EQ(password->text(), "hunter2");
    EXPECT_EQ(edited, QStringList{"hunter2"}) << "the field's handlers run as for typing";
    pressDefaultButtons(&dialog);
    EXPECT_EQ(signs, 1);
    EXPECT_EQ(cancels, 0);
}

TEST(DialogInput, PopupsButtonsAndModalsOfAClass) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* shown = new QToolButton;
    auto* hidden = new QToolButton;
    auto* plain = new QPushButton("Plain");
    layout->addWidget(shown);
    layout->addWidget(hidden);
    layout->addWidget(plain);
    hidden->hide();
    window.show();
    int clicks = 0;
    for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{shown, hidden, plain}) {
        QObject::connect(button, &QAbstractButton::clicked, [&clicks] { ++clicks; });
    }
    EXPECT_EQ(clickVisibleOfClass(&window, "QToolButton"), 1);
    EXPECT_EQ(clicks, 1) << "hidden buttons and other classes are left alone";

    EXPECT_FALSE(typeIntoPopup("Just Chatting")) << "no pop-up";
    QWidget popup(&window, Qt::Popup);
    auto* search = new QLineEdit(&popup);
    popup.resize(120, 40);
    popup.show();
    ASSERT_TRUE(eventually([&] { return QApplication::activePopupWidget() == &popup; }));
    EXPECT_TRUE(typeIntoPopup("Just Chatting"));
    EXPECT_EQ(search->text(), "Just Chatting");
    popup.close();

    QDialog dialog;
    bool accepted = false;
    bool other = true;
    QTimer::singleShot(100, &dialog, [&] {
        other = acceptModalOfClass("QColorDialog");
        accepted = acceptModalOfClass("QDialog");
    });
    QTimer::singleShot(5000, &dialog, &QDialog::reject);  // only a hang gets here
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_FALSE(other);
    EXPECT_TRUE(accepted);
}

TEST(DialogInput, MessageBoxesAreRejectedWhileTheAnswererRuns) {
    QObject context;
    auto asked = std::make_shared<bool>(false);
    answerMessageBoxes(&context, asked);
    QMessageBox box(QMessageBox::Question, "End the stream?", "End it?", QMessageBox::Yes | QMessageBox::No);
    QTimer::singleShot(5000, &box, &QMessageBox::accept);  // only a hang gets here
    box.exec();
    EXPECT_TRUE(*asked);
    EXPECT_TRUE(eventually([&] { return context.findChildren<QTimer*>().isEmpty(); }))
        << "the answerer stops after its 20 ticks";
}

TEST(DialogInput, TheColourDialogIsScrubbedThroughItsCurrentColour) {
    QColorDialog dialog;
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    dialog.show();
    QList<QColor> seen;
    QObject::connect(&dialog, &QColorDialog::currentColorChanged, [&seen](const QColor& colour) { seen << colour; });
    scrubColourFirstBurst(&dialog);
    ASSERT_TRUE(eventually([&] { return seen.size() >= 60; }));
    EXPECT_EQ(seen.first().rgba(), QColor::fromHsv(20, 190, 245).rgba());
    EXPECT_EQ(seen.at(59).rgba(), QColor::fromHsv(315, 190, 245).rgba());
    seen.clear();
    scrubColourSecondBurst(&dialog);
    ASSERT_TRUE(eventually([&] { return seen.size() >= 20; }));
    EXPECT_EQ(seen.first().rgba(), QColor::fromHsv(200, 160, 235).rgba());
    EXPECT_EQ(seen.at(19).rgba(), QColor::fromHsv((19 * 7 + 200) % 360, 160, 235).rgba());
}

TEST(DialogInput, TheSignInFieldsKeepEmptyOnesAndLeaveOutAFourth) {
    EXPECT_EQ(signInFields("ada@example.org:secret:123456:extra"),
              QStringList({"ada@example.org", "secret", "123456"}));
    EXPECT_EQ(signInFields("ada:"), QStringList({"ada", ""}));
    EXPECT_EQ(signInFields("ada"), QStringList({"ada"}));
}

// The account dialog signs in through a scripted account: the password step asks for a code,
// the code step signs in.
struct ScriptedAccount {
    std::mutex mutex;
    QStringList asked;
    account::Service service() {
        account::Service scripted;
        scripted.available = true;
        scripted.signIn = [this](const QString& user, const QString& password) {
            std::lock_guard lock(mutex);
            asked << QStringLiteral("password %1 %2").arg(user, password);
            return QJsonObject{{"second_factor", QJsonObject{{"challenge", "c-1"}, {"totp", true}}}};
        };
        scripted.verifyCode = [this](const QString& challenge, const QString& code, bool, bool) {
            std::lock_guard lock(mutex);
            asked << QStringLiteral("code %1 %2").arg(challenge, code);
            return QJsonObject{{"done", true}, {"username", "ada"}};
        };
        return scripted;
    }
    QStringList seen() {
        std::lock_guard lock(mutex);
        return asked;
    }
};

TEST(DialogInput, TheSignInStepsFillTheAccountDialogAndSubmitEachPage) {
    ScriptedAccount account;
    AccountDialog dialog(account.service());
    dialog.show();
    const QStringList fields = signInFields("ada@example.org:secret:123 456");
    EXPECT_FALSE(fillSignInCode(&dialog, signInFields("ada@example.org:secret"))) << "no code given";
    ASSERT_TRUE(fillSignIn(&dialog, fields));
    ASSERT_TRUE(eventually([&] { return dialog.page() == 1 && !dialog.busy(); }));
    EXPECT_EQ(account.seen(), QStringList({"password ada@example.org secret"}));
    ASSERT_TRUE(fillSignInCode(&dialog, fields));
    ASSERT_TRUE(eventually([&] { return dialog.result() == QDialog::Accepted; }));
    EXPECT_EQ(account.seen(), QStringList({"password ada@example.org secret", "code c-1 123456"}));
    EXPECT_EQ(dialog.username(), "ada");
}

TEST(DialogInput, AnEmptyPasswordIsStillFilledAndSubmittedAndOneFieldFillsNothing) {
    ScriptedAccount account;
    AccountDialog dialog(account.service());
    dialog.show();
    dialog.usernameField()->setText("before");
    EXPECT_FALSE(fillSignIn(&dialog, signInFields("ada")));
    EXPECT_EQ(dialog.usernameField()->text(), "before");
    dialog.passwordField()->setText("typed");
    ASSERT_TRUE(fillSignIn(&dialog, signInFields("ada:")));
    EXPECT_EQ(dialog.usernameField()->text(), "ada");
    EXPECT_EQ(dialog.passwordField()->text(), "");
    // The dialog's own answer to a missing password; nothing reaches the account.
    EXPECT_FALSE(dialog.errorLabel()->text().isEmpty());
    EXPECT_TRUE(account.seen().isEmpty());
    EXPECT_EQ(dialog.page(), 0);
}

}  // namespace
}  // namespace tandra::selftest
