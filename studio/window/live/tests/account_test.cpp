// Signing in to the Orbisk account on the offscreen platform, over a scripted account: the
// dialog's password and code steps with their local checks, a passkey-only account, the answers
// shown as the account words them; and in the window: signing in from the destinations menu and
// from the sign-in banner, signing out, the name restored at start and read before the menu.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QCheckBox>
#include <QLabel>
#include <QJsonArray>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <functional>

#include <memory>
#include <mutex>

#include "core/core_client.h"
#include "testing/popup_menu.h"
#include "testing/qt_eventually.h"
#include "testing/scratch_settings.h"
#include "testing/studio_fixture.h"
#include "testing/when_modal.h"
#include "window/chrome/session_banner.h"
#include "window/header_bar.h"
#include "mixer/setup/orbisk_setup_dialog.h"
#include "window/live/account_dialog.h"
#include "window/live/account_service.h"
#include "window/live/destinations.h"
#include "window/live/live_control.h"
#include "window/live/live_recovery.h"
#include "window/main_window.h"

namespace tandra {
namespace {

using testing_support::eventually;

// An account that answers as the service would: "maker" / "right" signs in at once, "two" /
// "right" needs an authenticator code (123456), "key" / "right" has passkeys only (backup code
// "ABCD-EFGH"); any other password is refused.
class ScriptedAccount {
  public:
    struct Code {
        QString challenge;
        QString code;
        bool backup = false;
        bool remember = false;
    };

    account::Service service() {
        account::Service made;
        made.available = true;
        made.open = [this](const QByteArray& base) {
            std::lock_guard lock(mutex_);
            opens_.append(QString::fromUtf8(base));
            return status_;
        };
        made.status = [this] {
            std::lock_guard lock(mutex_);
            ++statusReads_;
            return status_;
        };
        made.signIn = [this](const QString& username, const QString& password) {
            std::lock_guard lock(mutex_);
            signIns_.append(username);
            if (password != "right") {
                return QJsonObject{{"error", "Wrong username or password."}, {"kind", "rejected"}};
            }
            if (username == "maker") {
                return QJsonObject{{"done", true}, {"username", "maker"}};
            }
            const bool totp = username == "two";
            return QJsonObject{{"second_factor", QJsonObject{{"challenge", "ch-" + username},
                                                             {"passkeys", !totp},
                                                             {"totp", totp}}}};
        };
        made.verifyCode = [this](const QString& challenge, const QString& code, bool backup,
                                 bool remember) {
            std::lock_guard lock(mutex_);
            codes_.push_back({challenge, code, backup, remember});
            if ((code == "123456" && !backup) || (code == "ABCD-EFGH" && backup)) {
                return QJsonObject{{"done", true}, {"username", challenge.mid(3)}};
            }
            return QJsonObject{{"error", "That code didn't work."}, {"kind", "rejected"}};
        };
        made.signOut = [this] {
            std::lock_guard lock(mutex_);
            ++signOuts_;
            return QJsonObject{{"done", true}};
        };
        return made;
    }

    void setStatus(const QJsonObject& status) {
        std::lock_guard lock(mutex_);
        status_ = status;
    }
    QStringList signIns() {
        std::lock_guard lock(mutex_);
        return signIns_;
    }
    std::vector<Code> codes() {
        std::lock_guard lock(mutex_);
        return codes_;
    }
    int signOuts() {
        std::lock_guard lock(mutex_);
        return signOuts_;
    }
    int statusReads() {
        std::lock_guard lock(mutex_);
        return statusReads_;
    }
    QStringList opens() {
        std::lock_guard lock(mutex_);
        return opens_;
    }

  private:
    std::mutex mutex_;
    QJsonObject status_{{"restoring", false}, {"signed_in", false}};
    QStringList signIns_;
    std::vector<Code> codes_;
    int signOuts_ = 0;
    int statusReads_ = 0;
    QStringList opens_;
};

class AccountDialogTest : public testing::Test {
  protected:
    void SetUp() override { dialog_ = std::make_unique<AccountDialog>(account_.service()); }

    void signIn(const QString& username, const QString& password) {
        dialog_->usernameField()->setText(username);
        dialog_->passwordField()->setText(password);
        dialog_->submitButton()->click();
    }
    bool settled() {
        return eventually([&] { return !dialog_->busy(); });
    }

    ScriptedAccount account_;
    std::unique_ptr<AccountDialog> dialog_;
};

TEST_F(AccountDialogTest, EmptyFieldsNeverReachTheAccount) {
    EXPECT_EQ(dialog_->windowTitle(), "Sign in to Orbisk");
    EXPECT_EQ(dialog_->usernameField()->accessibleName(), "Username or email");
    EXPECT_EQ(dialog_->passwordField()->accessibleName(), "Password");
    EXPECT_EQ(dialog_->passwordField()->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(dialog_->submitButton()->isDefault());
    EXPECT_FALSE(dialog_->errorLabel()->isVisibleTo(dialog_.get()));
    // A username of spaces is empty; a password of spaces is not.
    for (const auto& [username, password] :
         std::vector<std::pair<QString, QString>>{{"   ", "right"}, {"maker", ""}}) {
        signIn(username, password);
        EXPECT_EQ(dialog_->errorLabel()->text(), "Enter your username or email, and your password.");
        EXPECT_TRUE(dialog_->errorLabel()->isVisibleTo(dialog_.get()));
    }
    EXPECT_TRUE(account_.signIns().isEmpty());
    signIn("  nobody ", "   ");
    ASSERT_TRUE(settled());
    EXPECT_EQ(account_.signIns(), QStringList({"nobody"})) << "the username is trimmed";
}

TEST_F(AccountDialogTest, ARefusedPasswordIsShownAsTheAccountWordsIt) {
    signIn("maker", "wrong");
    ASSERT_TRUE(settled());
    EXPECT_EQ(dialog_->errorLabel()->text(), "Wrong username or password.");
    EXPECT_EQ(dialog_->page(), 0);
    EXPECT_TRUE(dialog_->passwordField()->text().isEmpty());
    EXPECT_EQ(dialog_->submitButton()->text(), "Sign in");
    EXPECT_EQ(dialog_->result(), QDialog::Rejected);
    signIn("maker", "right");
    ASSERT_TRUE(eventually([&] { return dialog_->result() == QDialog::Accepted; }));
    EXPECT_EQ(dialog_->username(), "maker");
}

TEST_F(AccountDialogTest, AnAccountWithoutAServiceSaysSoAndStaysOnThePassword) {
    account::Service none = account::coreService();
    none.signIn = [](const QString&, const QString&) {
        return QJsonObject{{"error", "the account isn't open"}};
    };
    AccountDialog dialog(none);
    dialog.usernameField()->setText("maker");
    dialog.passwordField()->setText("right");
    dialog.submitPassword();
    ASSERT_TRUE(eventually([&] { return !dialog.busy(); }));
    EXPECT_EQ(dialog.errorLabel()->text(), "the account isn't open");
    EXPECT_EQ(dialog.page(), 0);
}

TEST_F(AccountDialogTest, AnAuthenticatorCodeFinishesTheSignIn) {
    signIn("two", "right");
    ASSERT_TRUE(settled());
    EXPECT_EQ(dialog_->page(), 1);
    EXPECT_EQ(dialog_->submitButton()->text(), "Verify");
    EXPECT_TRUE(dialog_->passwordField()->text().isEmpty());
    EXPECT_EQ(dialog_->codeField()->accessibleName(), "Code");
    EXPECT_EQ(dialog_->codeField()->maxLength(), 7);
    EXPECT_EQ(dialog_->promptLabel()->text(), "Enter the 6-digit code from your authenticator app.");
    // Seven digits fail here; letters pass the local check and go to the account.
    dialog_->codeField()->setText("1234567");
    dialog_->submitButton()->click();
    EXPECT_EQ(dialog_->errorLabel()->text(), "That code should be 6 digits.");
    dialog_->codeField()->setText("abcdef");
    dialog_->submitButton()->click();
    ASSERT_TRUE(settled());
    EXPECT_EQ(dialog_->errorLabel()->text(), "That code didn't work.");
    EXPECT_TRUE(dialog_->codeField()->text().isEmpty());
    // A space between the halves is taken out.
    dialog_->codeField()->setText("123 456");
    dialog_->submitButton()->click();
    ASSERT_TRUE(eventually([&] { return dialog_->result() == QDialog::Accepted; }));
    EXPECT_EQ(dialog_->username(), "two");
    const auto codes = account_.codes();
    ASSERT_EQ(codes.size(), 2u);
    EXPECT_EQ(codes[0].code, "abcdef");
    EXPECT_EQ(codes[1].challenge, "ch-two");
    EXPECT_EQ(codes[1].code, "123456");
    EXPECT_FALSE(codes[1].backup);
    EXPECT_TRUE(codes[1].remember) << "remembering this computer is on by default";
}

TEST_F(AccountDialogTest, ABackupCodeIsOnlyTrimmed) {
    signIn("two", "right");
    ASSERT_TRUE(settled());
    dialog_->linkButton()->click();
    EXPECT_TRUE(dialog_->backupMode());
    EXPECT_EQ(dialog_->codeField()->maxLength(), 32);
    EXPECT_EQ(dialog_->codeField()->placeholderText(), "XXXX-XXXX");
    EXPECT_EQ(dialog_->linkButton()->text(), "Use your authenticator app instead");
    dialog_->submitButton()->click();
    EXPECT_EQ(dialog_->errorLabel()->text(), "Enter one of your backup codes.");
    dialog_->codeField()->setText("  ABCD EFGH-1 ");
    dialog_->submitButton()->click();
    ASSERT_TRUE(settled());
    ASSERT_EQ(account_.codes().size(), 1u);
    EXPECT_EQ(account_.codes()[0].code, "ABCD EFGH-1");
    EXPECT_TRUE(account_.codes()[0].backup);
    // And back to the app.
    dialog_->linkButton()->click();
    EXPECT_FALSE(dialog_->backupMode());
    EXPECT_EQ(dialog_->codeField()->placeholderText(), "123456");
    EXPECT_EQ(dialog_->linkButton()->text(), "Use a backup code instead");
}

TEST_F(AccountDialogTest, APasskeyOnlyAccountAsksForABackupCode) {
    signIn("key", "right");
    ASSERT_TRUE(settled());
    EXPECT_EQ(dialog_->page(), 1);
    EXPECT_TRUE(dialog_->backupMode());
    EXPECT_EQ(dialog_->promptLabel()->text(),
              "This account signs in with a passkey, which needs a browser. Enter one of your "
              "backup codes to sign in here.");
    EXPECT_FALSE(dialog_->linkButton()->isVisibleTo(dialog_.get()));
    dialog_->codeField()->setText("ABCD-EFGH");
    dialog_->submitButton()->click();
    ASSERT_TRUE(eventually([&] { return dialog_->result() == QDialog::Accepted; }));
    EXPECT_EQ(dialog_->username(), "key");
}

TEST_F(AccountDialogTest, ADialogClosedDuringARequestIsLeftAlone) {
    // The answer arrives after the dialog is gone: nothing is run for it.
    signIn("maker", "right");
    EXPECT_TRUE(dialog_->busy());
    EXPECT_EQ(dialog_->submitButton()->text(), "Signing in…");
    EXPECT_FALSE(dialog_->submitButton()->isEnabled());
    dialog_->reject();
    dialog_.reset();
    ASSERT_TRUE(eventually([&] { return account_.signIns().size() == 1; }));
    QTest::qWait(50);
}

class AccountWindowTest : public testing::Test {
  protected:
    void SetUp() override {
        testing_support::keepSettingsIn(settings_.path());
        testing_support::openTwoScenes(client_);
        window_ = std::make_unique<MainWindow>(client_, "Test", QString());
        window_->show();
        ASSERT_TRUE(testing_support::exposed(window_.get()));
        live_ = window_->live();
        live_->setAccountService(account_.service());
        button_ = window_->headerBar()->findChild<QToolButton*>("AccountButton");
        ASSERT_NE(button_, nullptr);
    }
    void TearDown() override {
        window_.reset();
        QSettings().clear();
    }
    // Clicks the destinations button and hands its menu to `use` once it shows (it shows after
    // the account's state has come back), then closes it.
    bool useMenu(const std::function<void(QMenu*)>& use) {
        bool done = false;
        QTimer poll;
        poll.setInterval(0);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) {
                return;
            }
            poll.stop();
            use(menu);
            if (menu->isVisible()) {
                menu->close();
            }
            done = true;
        });
        poll.start();
        button_->click();
        return eventually([&] { return done; });
    }
    bool pick(const QString& text) {
        bool found = false;
        const bool shown = useMenu([&](QMenu* menu) {
            if (QAction* entry = testing_support::menuEntry(menu, text)) {
                found = true;
                entry->trigger();
            }
        });
        return shown && found;
    }
    // Answers the next sign-in dialog with this username and the right password.
    void answerSignIn(const QString& username) {
        testing_support::whenModal([username](QDialog* shown) {
            auto* dialog = qobject_cast<AccountDialog*>(shown);
            ASSERT_NE(dialog, nullptr);
            dialog->usernameField()->setText(username);
            dialog->passwordField()->setText("right");
            dialog->submitButton()->click();
        });
    }

    QTemporaryDir settings_;
    CoreClient client_;
    ScriptedAccount account_;
    std::unique_ptr<MainWindow> window_;
    LiveControl* live_ = nullptr;
    QToolButton* button_ = nullptr;
};

TEST_F(AccountWindowTest, SigningInFromTheMenuSwitchesTheServiceOn) {
    QSettings().setValue("destinations/on", QStringList{});
    answerSignIn("maker");
    ASSERT_TRUE(pick("Connect your Orbisk account…"));
    ASSERT_TRUE(eventually([&] { return live_->accountName() == "maker"; }));
    EXPECT_TRUE(QSettings().value("account/signed_in_before").toBool());
    EXPECT_EQ(destinations::on(), QStringList({"orbisk"}));
    EXPECT_EQ(button_->toolTip(), "Go live sends the stream to Orbisk as @maker");

    // The menu now shows the account and signing out; the state is read first.
    account_.setStatus({{"signed_in", true}, {"username", "maker"}, {"store_error", "no keyring"}});
    QStringList lines;
    ASSERT_TRUE(useMenu([&](QMenu* menu) { lines = testing_support::menuLines(menu); }));
    EXPECT_EQ(lines.value(2), "@maker") << "after the header and the Orbisk card";
    EXPECT_TRUE(lines.contains("Set up audio for Orbisk…"));
    EXPECT_TRUE(lines.contains("Kept for this session only: no keyring [off]"));
    EXPECT_EQ(lines.last(), "Sign out of Orbisk");

    // Signing out forgets the name at once and tells the account on the pool.
    ASSERT_TRUE(pick("Sign out of Orbisk"));
    EXPECT_TRUE(live_->accountName().isEmpty());
    EXPECT_FALSE(QSettings().value("account/signed_in_before").toBool());
    EXPECT_EQ(button_->toolTip(), "Choose where Go live sends the stream");
    EXPECT_TRUE(eventually([&] { return account_.signOuts() == 1; }));
    EXPECT_EQ(destinations::on(), QStringList({"orbisk"})) << "the service stays switched on";
}

TEST_F(AccountWindowTest, SignedInTheAudioSetUpIsOfferedOnceTheWindowIsFree) {
    QSettings().setValue("destinations/on", QStringList{});
    answerSignIn("maker");
    ASSERT_TRUE(pick("Connect your Orbisk account…"));
    ASSERT_TRUE(eventually([&] { return window_->findChild<OrbiskSetupDialog*>() != nullptr; }));
    window_->findChild<OrbiskSetupDialog*>()->close();
}

TEST_F(AccountWindowTest, TheMenuOpensTheAudioSetUp) {
    account_.setStatus({{"signed_in", true}, {"username", "maker"}});
    ASSERT_TRUE(pick("Set up audio for Orbisk…"));
    ASSERT_TRUE(eventually([&] { return window_->findChild<OrbiskSetupDialog*>() != nullptr; }));
    window_->findChild<OrbiskSetupDialog*>()->close();
}

TEST_F(AccountWindowTest, ACancelledSignInChangesNothing) {
    QSettings().setValue("destinations/on", QStringList{});
    testing_support::whenModal([](QDialog* dialog) { dialog->reject(); });
    EXPECT_FALSE(live_->connectAccount());
    EXPECT_TRUE(live_->accountName().isEmpty());
    EXPECT_TRUE(destinations::on().isEmpty());
    EXPECT_FALSE(QSettings().value("account/signed_in_before").toBool());
}

TEST_F(AccountWindowTest, SigningInFromTheBannerLeavesTheDestinationsAlone) {
    QSettings().setValue("destinations/on", QStringList{"platform:x"});
    SessionBanner* banner = window_->signInBanner();
    banner->showMessage("Orbisk signed Studio out", "detail");
    answerSignIn("two");
    bool codeAsked = false;
    QTimer code;
    code.setInterval(10);
    QObject::connect(&code, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<AccountDialog*>(QApplication::activeModalWidget());
        if (dialog && dialog->page() == 1 && !dialog->busy() && !codeAsked) {
            codeAsked = true;
            dialog->codeField()->setText("123456");
            dialog->submitButton()->click();
        }
    });
    code.start();
    banner->actionButton()->click();
    code.stop();
    EXPECT_TRUE(codeAsked);
    EXPECT_EQ(live_->accountName(), "two");
    EXPECT_TRUE(QSettings().value("account/signed_in_before").toBool());
    EXPECT_FALSE(banner->isVisible());
    EXPECT_EQ(destinations::on(), QStringList({"platform:x"}));
}

TEST_F(AccountWindowTest, TheNameComesBackAtStartOnlyForWhoSignedInHere) {
    account_.setStatus({{"signed_in", true}, {"username", "maker"}});
    live_->openAccount();
    ASSERT_TRUE(eventually([&] { return account_.opens().size() == 1; }));
    QTest::qWait(50);
    EXPECT_TRUE(live_->accountName().isEmpty()) << "never signed in from this studio";
    QSettings().setValue("account/signed_in_before", true);
    qputenv("TANDRA_API", "https://api.example");
    live_->openAccount();
    qunsetenv("TANDRA_API");
    ASSERT_TRUE(eventually([&] { return live_->accountName() == "maker"; }));
    EXPECT_EQ(account_.opens(), QStringList({"", "https://api.example"}));
}

TEST_F(AccountWindowTest, GoingLiveAgainToTheServiceReadsTheAccountFirst) {
    account_.setStatus({{"signed_in", true}, {"username", "maker"}});
    liverecovery::State state;
    state.live = true;
    state.destinations = QJsonArray{QJsonObject{{"kind", "orbisk"}, {"user", "maker"}}};
    const int before = account_.statusReads();
    live_->recoverLive(state);
    ASSERT_TRUE(eventually([&] { return live_->accountName() == "maker"; }));
    EXPECT_GT(account_.statusReads(), before);
    // The start then runs: without the GPU preview here it is refused before anything is sent.
    EXPECT_FALSE(live_->isStarting());
}

TEST_F(AccountWindowTest, TheCoresOwnAccountAlwaysSaysWhetherSomeoneIsSignedIn) {
    // Before the window's open it isn't open yet; after it, its status: either way "signed_in".
    const account::Service core = account::coreService();
    EXPECT_TRUE(core.available);
    EXPECT_TRUE(core.status().contains("signed_in"));
    EXPECT_EQ(account::signedInName({{"signed_in", false}, {"username", "x"}}), "");
    EXPECT_EQ(account::signedInName({{"done", true}, {"username", "x"}}), "x");
}

}  // namespace
}  // namespace tandra
