// The developer dialog over a scripted publishing service and clock: one request at a time, the
// e-mail rules, the code wait counted down on the injected clock, a failed reply that signs out,
// the account chain and the agreement, the About counter, the submission and listing buttons, the
// gallery text editor's Beta badge, and a checked file's token released.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextEdit>

#include <memory>

#include "library/developer/developer_dialog.h"
#include "library/developer/gallery_text_editor.h"
#include "testing/qt_printers.h"

namespace tandra {
namespace {

struct Pending {
    QPointer<QObject> guard;
    std::function<QJsonObject()> job;
    std::function<void(const QJsonObject&)> done;
};

class DeveloperDialogTest : public ::testing::Test {
  protected:
    std::unique_ptr<DeveloperDialog> open(const QString& path = {}) {
        DeveloperServices services;
        services.request = [this](const QJsonObject& request) {
            sent.append(request);
            return answers.value(request.value("op").toString());
        };
        services.offThread = [this](QObject* guard, std::function<QJsonObject()> job,
                                    std::function<void(const QJsonObject&)> done) {
            pending.append({guard, std::move(job), std::move(done)});
        };
        services.now = [this] { return clock; };
        services.checkTheme = [this](const QString& file) {
            themeChecked.append(file);
            return themeCheck;
        };
        services.chooseFile = [this](QWidget*, const QString& caption, const QString&) {
            chooserCaption = caption;
            return chosenFile;
        };
        services.exec = [this](QDialog& dialog) { return answerDialog ? answerDialog(dialog) : int(QDialog::Rejected); };
        return std::make_unique<DeveloperDialog>(services, path);
    }
    // Opened and signed in with a saved display name and the agreement accepted.
    std::unique_ptr<DeveloperDialog> openSignedIn(const QString& path = {}) {
        auto dialog = open(path);
        answers.insert("status", QJsonObject{{"signed_in", true}});
        answers.insert("me", QJsonObject{{"account", QJsonObject{{"display_name", "Example Studio"}}}});
        answers.insert("fingerprint", QJsonObject{{"fingerprint", "SHA256:abc"}});
        answers.insert("agreement", QJsonObject{{"version", "3"}, {"accepted", true}});
        answers.insert("submissions", QJsonObject{{"submissions", QJsonArray()}});
        QCoreApplication::processEvents();
        runPending();
        sent.clear();
        return dialog;
    }
    // Shows the record as "My submissions" does when it is selected.
    static void showRecordOf(DeveloperDialog& dialog, const QJsonObject& record) {
        auto* list = child<QListWidget>(dialog, "gallerySubmissions");
        list->clear();
        auto* item = new QListWidgetItem("one", list);
        item->setData(Qt::UserRole, record);
        list->setCurrentItem(item);
    }
    QStringList sentOps() const {
        QStringList ops;
        for (const QJsonObject& one : sent) {
            ops.append(one.value("op").toString());
        }
        return ops;
    }
    void runPending() {
        while (!pending.isEmpty()) {
            Pending next = pending.takeFirst();
            const QJsonObject reply = next.job();
            if (next.guard) {
                next.done(reply);
            }
        }
    }
    template <class T>
    static T* child(const DeveloperDialog& dialog, const char* name) {
        return dialog.findChild<T*>(QString::fromLatin1(name));
    }

    QHash<QString, QJsonObject> answers;
    QJsonObject themeCheck;
    QString chosenFile;
    QString chooserCaption;
    QStringList themeChecked;
    std::function<int(QDialog&)> answerDialog;
    QList<QJsonObject> sent;
    QList<Pending> pending;
    qint64 clock = 1000000;
};

TEST_F(DeveloperDialogTest, EmailAddressesNeedOneAtSignAndADottedDomain) {
    auto dialog = open();
    const std::pair<const char*, bool> cases[] = {
        {"dev@example.com", true}, {"  dev@example.co.uk ", true}, {"dev@example", false},
        {"dev@@example.com", false}, {"d v@example.com", false}, {"@example.com", false},
        {"dev@example..com", false}, {"dev@.example.com", false}, {"", false},
    };
    for (const auto& [address, valid] : cases) {
        child<QLineEdit>(*dialog, "connectEmail")->setText(QString::fromUtf8(address));
        EXPECT_EQ(child<QPushButton>(*dialog, "connectSendCode")->isEnabled(), valid) << address;
    }
}

TEST_F(DeveloperDialogTest, TwoQuickClicksSendOneCodeAndTheWaitCountsDownOnTheClock) {
    auto dialog = open();
    child<QLineEdit>(*dialog, "connectEmail")->setText("dev@example.com");
    auto* send = child<QPushButton>(*dialog, "connectSendCode");
    auto* resend = child<QPushButton>(*dialog, "connectResendCode");
    dialog->sendCode();
    dialog->sendCode();
    EXPECT_EQ(pending.size(), 1) << "a request runs at a time";
    EXPECT_FALSE(send->isEnabled()) << "busy";
    answers.insert("sign_in", QJsonObject{{"ok", true}});
    runPending();
    EXPECT_EQ(sent, QList<QJsonObject>{QJsonObject({{"op", "sign_in"}, {"email", "dev@example.com"}})});
    EXPECT_TRUE(dialog->codeSent());
    EXPECT_EQ(resend->text(), "Resend code (30 s)");
    EXPECT_FALSE(resend->isEnabled());
    clock += 1;
    dialog->refreshState();
    EXPECT_EQ(resend->text(), "Resend code (30 s)") << "whole seconds round up";
    clock += 1000;
    dialog->refreshState();
    EXPECT_EQ(resend->text(), "Resend code (29 s)");
    // A different address during the wait waits too.
    child<QPushButton>(*dialog, "connectDifferentEmail")->click();
    EXPECT_FALSE(dialog->codeSent());
    EXPECT_EQ(send->text(), "Send code (29 s)");
    EXPECT_FALSE(send->isEnabled());
    clock += 29000;
    dialog->refreshState();
    EXPECT_EQ(send->text(), "Send code");
    EXPECT_TRUE(send->isEnabled());
}

TEST_F(DeveloperDialogTest, AReplySayingSignedOutSignsTheDialogOutAndShowsWhy) {
    auto dialog = open();
    dialog->setSignedIn(true);
    answers.insert("submissions", QJsonObject{{"error", "Your session ended. Sign in again."},
                                              {"error_kind", "signed_out"}});
    dialog->history();
    runPending();
    EXPECT_FALSE(dialog->signedIn());
    EXPECT_EQ(child<QWidget>(*dialog, "connectStatus")->property("text").toString(),
              "Your session ended. Sign in again.");
    EXPECT_FALSE(dialog->busy());
}

TEST_F(DeveloperDialogTest, APendingRemovalHoldsTheListingsEditAndRemoveButCanBeCancelled) {
    auto dialog = open();
    dialog->setSignedIn(true);
    auto* listings = child<QListWidget>(*dialog, "galleryListings");
    const struct {
        QJsonArray requests;
        bool edit, cancel;
    } cases[] = {
        {{}, true, false},
        {QJsonArray{QJsonObject{{"id", 4}, {"kind", "details"}}}, true, true},
        {QJsonArray{QJsonObject{{"id", 5}, {"kind", "remove"}}}, false, true},
    };
    for (const auto& one : cases) {
        listings->clear();
        auto* item = new QListWidgetItem("Dusk", listings);
        item->setData(Qt::UserRole, QJsonObject{{"item_id", "com.example.dusk"}, {"requests", one.requests}});
        listings->setCurrentItem(item);
        EXPECT_EQ(child<QPushButton>(*dialog, "galleryEditListing")->isEnabled(), one.edit);
        EXPECT_EQ(child<QPushButton>(*dialog, "galleryRemoveListing")->isEnabled(), one.edit);
        EXPECT_EQ(child<QPushButton>(*dialog, "galleryCancelListingRequest")->isEnabled(), one.cancel);
    }
}

TEST_F(DeveloperDialogTest, ACheckedFilesTokenIsSubmittedOrReleasedWhenTheDialogGoes) {
    auto dialog = open("/tmp/waves.tandraplugin");
    dialog->setSignedIn(true);
    answers.insert("me", QJsonObject{{"account", QJsonObject{{"display_name", " Example Studio "}}}});
    answers.insert("prepare", QJsonObject{{"ok", true}, {"passed", true}, {"prepared", "token-1"}});
    child<QPushButton>(*dialog, "galleryCheck")->click();
    runPending();
    EXPECT_EQ(sent.last(), (QJsonObject{{"op", "prepare"}, {"path", "/tmp/waves.tandraplugin"}, {"category", "plugins"},
                                        {"version", ""}, {"notes", ""}, {"listed_id", ""}}));
    EXPECT_EQ(dialog->preparedToken(), "token-1");
    dialog.reset();
    runPending();
    EXPECT_EQ(sent.last(), (QJsonObject{{"op", "discard"}, {"prepared", "token-1"}}));
}

TEST_F(DeveloperDialogTest, OpeningSignedInLoadsTheAccountKeyAgreementAndSubmissionsOneAtATime) {
    auto dialog = open("/tmp/dusk.tandratheme");
    answers.insert("status", QJsonObject{{"signed_in", true}});
    answers.insert("me", QJsonObject{{"account", QJsonObject{{"display_name", " Example Studio "},
                                                              {"email", "dev@example.com"},
                                                              {"about", "I make themes."}}},
                                     {"profile_art", QJsonObject{{"banner", QJsonObject{{"status", "pending"},
                                                                                         {"width", 1500},
                                                                                         {"height", 500}}}}}});
    answers.insert("fingerprint", QJsonObject{{"fingerprint", "0123456789abcdefghijKLMNOPQRs"}});
    answers.insert("agreement", QJsonObject{{"version", "3"}, {"text", "Be kind."}});
    answers.insert("submissions", QJsonObject{{"submissions", QJsonArray()}});
    QCoreApplication::processEvents();
    while (!pending.isEmpty()) {
        EXPECT_EQ(pending.size(), 1) << "one request at a time";
        runPending();
    }
    EXPECT_EQ(sentOps(), (QStringList{"status", "me", "fingerprint", "agreement", "submissions"}));
    EXPECT_TRUE(dialog->signedIn());
    EXPECT_EQ(dialog->publisherName(), "Example Studio");
    EXPECT_EQ(child<QLabel>(*dialog, "connectAccountEmail")->text(), "dev@example.com");
    EXPECT_EQ(child<QLabel>(*dialog, "connectBannerStatus")->text(), QString::fromUtf8("Banner: in review (1500 \u00D7 500)"));
    EXPECT_EQ(child<QLabel>(*dialog, "connectLogoStatus")->text(), "Logo: not set");
    EXPECT_TRUE(child<QPushButton>(*dialog, "connectRemoveBanner")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(*dialog, "connectRemoveLogo")->isEnabled());
    EXPECT_EQ(child<QLabel>(*dialog, "connectFingerprint")->text(),
              QString::fromUtf8("Developer key: 0123456789abcdefghij\u2026LMNOPQRs"));
    EXPECT_EQ(child<QLabel>(*dialog, "connectFingerprint")->toolTip(), "0123456789abcdefghijKLMNOPQRs");

    // The agreement waits: read it, accept it, and the dialog moves on to the file it was opened on.
    EXPECT_TRUE(dialog->agreementPending());
    EXPECT_EQ(child<QLabel>(*dialog, "connectStatus")->text(), "Read and accept the developer agreement before submitting.");
    EXPECT_EQ(child<QTextBrowser>(*dialog, "connectAgreement")->toPlainText(), "Be kind.");
    auto* accept = child<QPushButton>(*dialog, "connectAcceptAgreement");
    EXPECT_FALSE(accept->isEnabled());
    child<QCheckBox>(*dialog, "connectAgreementRead")->setChecked(true);
    EXPECT_TRUE(accept->isEnabled());
    answers.insert("agreement", QJsonObject{{"version", "3"}, {"accepted", true}, {"text", "Be kind."}});
    sent.clear();
    accept->click();
    runPending();
    EXPECT_EQ(sent.first(), (QJsonObject{{"op", "accept_agreement"}, {"version", "3"}}));
    EXPECT_EQ(sentOps(), (QStringList{"accept_agreement", "agreement", "submissions"}));
    EXPECT_FALSE(dialog->agreementPending());
    EXPECT_TRUE(child<QCheckBox>(*dialog, "connectAgreementRead")->isHidden());
    EXPECT_EQ(child<QTabWidget>(*dialog, "")->currentIndex(), 1) << "the file waits on the Submit tab";
}

TEST_F(DeveloperDialogTest, AnAgreementWithoutWordsOrASafeLinkCannotBeAccepted) {
    auto dialog = openSignedIn();
    const struct {
        QJsonObject reply;
        bool readable;
        const char* shows;
    } cases[] = {
        {{{"version", "4"}}, false,
         "Connect requires an agreement, but its text or link wasn't included. Refresh your account before accepting."},
        {{{"version", "4"}, {"url", "http://example.com/terms"}}, false,
         "Connect requires an agreement, but its text or link wasn't included. Refresh your account before accepting."},
        {{{"version", "4"}, {"url", "https://example.com/terms?a=1&b=2"}}, true,
         "Read the developer agreement (version 4)"},
        {{{"version", "4"}, {"words", "Words."}}, true, "Words."},
    };
    for (const auto& one : cases) {
        answers.insert("agreement", one.reply);
        dialog->agreement();
        runPending();
        auto* read = child<QCheckBox>(*dialog, "connectAgreementRead");
        EXPECT_EQ(read->isEnabled(), one.readable) << one.shows;
        EXPECT_EQ(child<QTextBrowser>(*dialog, "connectAgreement")->toPlainText(), one.shows);
        read->setChecked(true);
        EXPECT_EQ(child<QPushButton>(*dialog, "connectAcceptAgreement")->isEnabled(), one.readable) << one.shows;
    }
}

TEST_F(DeveloperDialogTest, TheAboutCounterCountsCodePointsAndHoldsTheSaveOverTheLimit) {
    auto dialog = openSignedIn();
    auto* about = child<QPlainTextEdit>(*dialog, "connectAbout");
    auto* count = child<QLabel>(*dialog, "connectAboutCount");
    auto* save = child<QPushButton>(*dialog, "connectSaveProfile");
    const struct {
        QString text;
        const char* shown;
        bool over;
        const char* name;
    } cases[] = {
        {QString(300, QLatin1Char('a')), "300 / 300", false, "300 of 300 characters used"},
        {QStringLiteral("  ") + QString(300, QLatin1Char('a')) + QStringLiteral("\n"), "300 / 300", false,
         "300 of 300 characters used"},
        {QString(299, QLatin1Char('a')) + QString::fromUtf8("\U0001F3A8"), "300 / 300", false,
         "300 of 300 characters used"},
        {QString(301, QLatin1Char('a')), "301 / 300", true, "About is 1 characters over the limit"},
    };
    for (const auto& one : cases) {
        about->setPlainText(one.text);
        EXPECT_EQ(count->text(), one.shown);
        EXPECT_EQ(count->property("over").toBool(), one.over);
        EXPECT_EQ(count->accessibleName(), one.name);
        EXPECT_EQ(save->isEnabled(), !one.over);
    }
    dialog->saveProfile();
    EXPECT_TRUE(pending.isEmpty()) << "an About over the limit is not sent";
    about->setPlainText(" Short. ");
    child<QLineEdit>(*dialog, "connectDisplayName")->setText(" New Name ");
    answers.insert("profile", QJsonObject{{"about", "Short, from the service."}});
    save->click();
    runPending();
    EXPECT_EQ(sent.last(), (QJsonObject{{"op", "profile"}, {"display_name", "New Name"}, {"website", ""}, {"about", "Short."}}));
    EXPECT_EQ(dialog->publisherName(), "New Name");
    EXPECT_EQ(about->toPlainText(), "Short, from the service.");
}

TEST_F(DeveloperDialogTest, PicturesAreSentAndRemovedWithoutQuestionsAndACancelledChoiceSendsNothing) {
    auto dialog = openSignedIn();
    auto* status = child<QLabel>(*dialog, "connectStatus");
    status->setText("as it was");
    chosenFile.clear();
    child<QPushButton>(*dialog, "connectChooseLogo")->click();
    EXPECT_TRUE(pending.isEmpty());
    EXPECT_EQ(status->text(), "as it was");
    EXPECT_EQ(chooserCaption, "Choose your logo");

    chosenFile = "/tmp/logo.png";
    child<QPushButton>(*dialog, "connectChooseLogo")->click();
    EXPECT_EQ(status->text(), QString::fromUtf8("Sending your logo for review\u2026"));
    runPending();
    EXPECT_EQ(sent.first(), (QJsonObject{{"op", "profile_art"}, {"kind", "logo"}, {"path", "/tmp/logo.png"}}));
    EXPECT_EQ(sentOps().mid(0, 2), (QStringList{"profile_art", "me"}));

    answers.insert("me", QJsonObject{{"account", QJsonObject{{"display_name", "Example Studio"},
                                                              {"profile_art", QJsonObject{{"banner", QJsonObject{{"status", "applied"}}}}}}}});
    dialog->account();
    runPending();
    auto* remove = child<QPushButton>(*dialog, "connectRemoveBanner");
    ASSERT_TRUE(remove->isEnabled());
    sent.clear();
    remove->click();
    runPending();
    EXPECT_EQ(sent.first(), (QJsonObject{{"op", "remove_profile_art"}, {"kind", "banner"}}));
    EXPECT_EQ(sentOps().mid(0, 2), (QStringList{"remove_profile_art", "me"}));
}

TEST_F(DeveloperDialogTest, WithdrawAndEditDetailsFollowTheShownSubmissionsStatus) {
    auto dialog = openSignedIn();
    const struct {
        const char* status;
        bool withdraw, edit;
    } cases[] = {
        {"in_review", true, true},        {"changes_requested", true, true}, {"approved", true, false},
        {"listed", false, false},         {"rejected", false, false},        {"withdrawn", false, false},
        {"unlisted", false, false},       {"checking", false, false},
    };
    QJsonArray records;
    for (const auto& one : cases) {
        records.append(QJsonObject{{"id", QString::fromLatin1(one.status)}, {"status", one.status}, {"version", "1.0.0"},
                                   {"name", "Dusk"}, {"item_id", "com.example.dusk"}});
    }
    answers.insert("submissions", QJsonObject{{"submissions", records}});
    dialog->history();
    runPending();
    auto* list = child<QListWidget>(*dialog, "gallerySubmissions");
    ASSERT_EQ(list->count(), static_cast<int>(std::size(cases)));
    EXPECT_EQ(list->item(0)->text(), QString::fromUtf8("In review \u00B7 1.0.0 \u00B7 Dusk"));
    for (int row = 0; row < list->count(); ++row) {
        list->setCurrentRow(row);
        EXPECT_EQ(child<QPushButton>(*dialog, "galleryWithdraw")->isEnabled(), cases[row].withdraw) << cases[row].status;
        EXPECT_EQ(child<QPushButton>(*dialog, "galleryEditDetails")->isEnabled(), cases[row].edit) << cases[row].status;
    }
    // A listed submission becomes a choice of the item to update, once.
    auto* listed = child<QComboBox>(*dialog, "galleryListedId");
    dialog->history();
    runPending();
    ASSERT_EQ(listed->count(), 2);
    EXPECT_EQ(listed->itemText(1), "Dusk");
    EXPECT_EQ(listed->itemData(1).toString(), "com.example.dusk");
    // The chip shows the selected one's status in its tone.
    list->setCurrentRow(4);
    auto* chip = child<QLabel>(*dialog, "gallerySubmissionStatus");
    EXPECT_FALSE(chip->isHidden());
    EXPECT_EQ(chip->text(), "Not accepted");
    EXPECT_EQ(chip->property("tone").toString(), "danger");
    // Withdrawing sends the selected id and shows the answer.
    list->setCurrentRow(0);
    answers.insert("withdraw", QJsonObject{{"id", "in_review"}, {"status", "withdrawn"}});
    sent.clear();
    child<QPushButton>(*dialog, "galleryWithdraw")->click();
    runPending();
    EXPECT_EQ(sent.first(), (QJsonObject{{"op", "withdraw"}, {"id", "in_review"}}));
    EXPECT_EQ(sentOps(), (QStringList{"withdraw", "submissions"}));
    answers.insert("submissions", QJsonObject{{"submissions", QJsonArray()}});
    dialog->history();
    runPending();
    EXPECT_TRUE(chip->isHidden());
    EXPECT_EQ(child<QTextBrowser>(*dialog, "gallerySubmissionDetails")->toPlainText(),
              "Your submissions will appear here with their checks and review notes.");
}

TEST_F(DeveloperDialogTest, EditDetailsSendsTheBetaBadgeOnlyWhereItWasOnOrIsTurnedOn) {
    auto dialog = openSignedIn();
    const struct {
        const char* version;
        QJsonValue before;  // the details' "beta"; undefined: missing
        bool check;         // what the developer leaves the box at, where it can be changed
        QJsonValue sent;    // undefined: no "beta" sent
        bool boxEnabled;
    } cases[] = {
        {"0.9.0", true, true, true, false},
        {"0.9.0", QJsonValue::Undefined, true, QJsonValue::Undefined, false},
        {"1.2.0", QJsonValue::Undefined, false, QJsonValue::Undefined, true},
        {"1.2.0", QJsonValue::Undefined, true, true, true},
        {"1.2.0", true, false, false, true},
    };
    for (const auto& one : cases) {
        QJsonObject details{{"summary", "Calm"}, {"description", "A calm theme."}, {"tags", QJsonArray{"dark"}}};
        if (!one.before.isUndefined()) {
            details.insert("beta", one.before);
        }
        showRecordOf(*dialog, QJsonObject{{"id", "s1"}, {"status", "in_review"}, {"version", one.version},
                                          {"details", details}});
        answerDialog = [&](QDialog& editor) {
            auto* box = editor.findChild<QCheckBox*>("galleryListingBeta");
            EXPECT_EQ(box->isEnabled(), one.boxEnabled) << one.version;
            if (!one.boxEnabled) {
                EXPECT_TRUE(box->isChecked());
                EXPECT_EQ(box->toolTip(), QStringLiteral("Version %1 shows the Beta badge by its number (0.x, or "
                                                         "-beta, -rc and the like).")
                                              .arg(one.version));
            } else {
                box->setChecked(one.check);
            }
            editor.findChild<QLineEdit*>("galleryListingTags")->setText(" a, b,, c ,");
            return int(QDialog::Accepted);
        };
        answers.insert("submission_details", QJsonObject{{"id", "s1"}, {"status", "in_review"}});
        sent.clear();
        dialog->editSubmissionDetails();
        runPending();
        ASSERT_FALSE(sent.isEmpty());
        QJsonObject expected{{"op", "submission_details"}, {"id", "s1"}, {"summary", "Calm"},
                             {"description", "A calm theme."}, {"tags", QJsonArray{"a", "b", "c"}}};
        if (!one.sent.isUndefined()) {
            expected.insert("beta", one.sent);
        }
        EXPECT_EQ(sent.first(), expected) << one.version;
        EXPECT_EQ(child<QLabel>(*dialog, "connectStatus")->text(),
                  "Details saved. The reviewer sees them with your submission.");
    }
    answerDialog = [](QDialog&) { return int(QDialog::Rejected); };
    sent.clear();
    dialog->editSubmissionDetails();
    EXPECT_TRUE(pending.isEmpty()) << "a cancelled editor sends nothing";
}

TEST(GalleryTextEditorTest, ASummaryIsNeededAndHoldsAtMost140Characters) {
    developer::GalleryTextEditor editor(nullptr, "Edit", "Intro", "Send", QJsonObject{{"summary", "Calm"}}, {}, {});
    auto* summary = editor.findChild<QLineEdit*>("galleryListingSummary");
    QPushButton* ok = nullptr;
    for (QPushButton* button : editor.findChildren<QPushButton*>()) {
        if (button->text() == "Send") {
            ok = button;
        }
    }
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->isEnabled());
    summary->setText("   ");
    EXPECT_FALSE(ok->isEnabled());
    summary->setText(QString(150, QLatin1Char('x')));
    EXPECT_EQ(summary->text().size(), 140);
    EXPECT_EQ(editor.findChild<QCheckBox*>("galleryListingBeta"), nullptr) << "listing text has no badge";
}

TEST_F(DeveloperDialogTest, ListingsKeepTheirSelectionAndTheirRequestsAreCancelledOrJoined) {
    auto dialog = openSignedIn();
    const QJsonObject dusk{{"item_id", "dusk"}, {"name", "Dusk"}, {"listed_version", "1.0.0"},
                           {"current", QJsonObject{{"summary", "Calm"}, {"tags", QJsonArray{"dark"}}}}};
    const QJsonObject dawn{{"item_id", "dawn"}, {"listed_version", "2.0.0"},
                           {"requests", QJsonArray{QJsonObject{{"id", 7}, {"kind", "edit"}, {"status", "pending"},
                                                               {"summary", "Bright"}, {"tags", QJsonArray{"light"}}},
                                                   QJsonObject{{"id", 9}, {"kind", "edit"}, {"status", "approved"},
                                                               {"summary", "Brighter"}}}}};
    answers.insert("listings", QJsonObject{{"listings", QJsonArray{dusk, dawn}}});
    auto* tabs = child<QTabWidget>(*dialog, "");
    tabs->setCurrentIndex(3);
    runPending();
    auto* list = child<QListWidget>(*dialog, "galleryListings");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->text(), QString::fromUtf8("dawn \u00B7 2.0.0 \u00B7 New text in review"));
    EXPECT_EQ(list->currentRow(), 0) << "nothing kept: the first row";
    list->setCurrentRow(1);
    dialog->listings();
    runPending();
    EXPECT_EQ(list->currentRow(), 1) << "the kept listing stays selected";

    // Cancelling sends the last request's id as it came.
    sent.clear();
    child<QPushButton>(*dialog, "galleryCancelListingRequest")->click();
    runPending();
    EXPECT_EQ(sent.first(), (QJsonObject{{"op", "cancel_listing_request"}, {"id", 9}}));
    EXPECT_EQ(sentOps(), (QStringList{"cancel_listing_request", "listings"}));
    EXPECT_EQ(child<QLabel>(*dialog, "connectStatus")->text(), "Request canceled. The listing stays as it is.");

    // The editor starts from the last waiting edit.
    answerDialog = [](QDialog& editor) {
        EXPECT_EQ(editor.findChild<QLineEdit*>("galleryListingSummary")->text(), "Brighter");
        return int(QDialog::Accepted);
    };
    sent.clear();
    child<QPushButton>(*dialog, "galleryEditListing")->click();
    runPending();
    EXPECT_EQ(sent.first(), (QJsonObject{{"op", "edit_listing"}, {"item_id", "dawn"}, {"summary", "Brighter"},
                                         {"description", ""}, {"tags", QJsonArray()}}));

    // Removal asks first; a listing without a name is asked about by its id.
    for (const bool confirm : {false, true}) {
        answerDialog = [confirm](QDialog& dialogShown) {
            auto& box = static_cast<QMessageBox&>(dialogShown);
            EXPECT_EQ(box.text(), "dawn leaves the gallery at its next publish, usually within a day.");
            EXPECT_EQ(box.defaultButton(), box.button(QMessageBox::Cancel));
            for (QAbstractButton* button : box.buttons()) {
                if ((button->text() == "Remove from the gallery") == confirm) {
                    button->click();
                    break;
                }
            }
            return 0;
        };
        sent.clear();
        child<QPushButton>(*dialog, "galleryRemoveListing")->click();
        runPending();
        if (confirm) {
            EXPECT_EQ(sent.first(), (QJsonObject{{"op", "remove_listing"}, {"item_id", "dawn"}, {"reason", ""}}));
            EXPECT_EQ(child<QLabel>(*dialog, "connectStatus")->text(), "dawn leaves the gallery at its next publish.");
        } else {
            EXPECT_TRUE(sent.isEmpty()) << "Cancel sends nothing";
        }
    }

    answers.insert("listings", QJsonObject{{"listings", QJsonArray()}});
    dialog->listings();
    runPending();
    EXPECT_TRUE(dialog->currentListing().isEmpty());
    for (const char* name : {"galleryEditListing", "galleryRemoveListing", "galleryCancelListingRequest"}) {
        EXPECT_FALSE(child<QPushButton>(*dialog, name)->isEnabled()) << name;
    }
    EXPECT_EQ(child<QTextBrowser>(*dialog, "galleryListingDetails")->toPlainText(),
              "Items of yours that are live in the gallery appear here. To change one's file, send an update from "
              "Submit.");
}

TEST_F(DeveloperDialogTest, ThemeFilesAreCheckedFirstAndTheFormIsSentAsPicked) {
    auto dialog = openSignedIn();
    auto* file = child<QLineEdit>(*dialog, "galleryFile");
    auto* category = child<QComboBox>(*dialog, "galleryCategory");
    const std::pair<const char*, const char*> suffixes[] = {
        {"/tmp/a.TANDRAPRESET", "presets"}, {"/tmp/a.tandraplugin", "plugins"}, {"/tmp/a.zip", "themes"},
        {"/tmp/a.tandratheme", "themes"}};
    for (const auto& [path, picked] : suffixes) {
        category->setCurrentIndex(2);
        file->setText(path);
        EXPECT_EQ(category->currentData().toString(), picked) << path;
    }
    // A refused theme shows why and sends nothing.
    themeCheck = QJsonObject{{"ok", false}, {"error", "Themes can be up to 20 MB."}};
    sent.clear();
    child<QPushButton>(*dialog, "galleryCheck")->click();
    EXPECT_TRUE(pending.isEmpty());
    EXPECT_EQ(themeChecked, QStringList{"/tmp/a.tandratheme"});
    EXPECT_EQ(child<QLabel>(*dialog, "connectStatus")->text(), "Themes can be up to 20 MB.");

    // A checked theme goes with its design report; the version is filled in and the listed item
    // is the picked entry's id or the typed text.
    themeCheck = QJsonObject{{"ok", true}, {"theme", "dusk"}, {"sha256", "ab12"}};
    child<QLineEdit>(*dialog, "galleryVersion")->setText(" V1.4 ");
    child<QTextEdit>(*dialog, "galleryNotes")->setPlainText(" Calmer. ");
    auto* listed = child<QComboBox>(*dialog, "galleryListedId");
    listed->addItem("Dusk", "com.example.dusk");
    const std::pair<std::function<void()>, const char*> listings[] = {
        {[listed] { listed->setCurrentIndex(0); }, ""},
        {[listed] { listed->setCurrentIndex(1); }, "com.example.dusk"},
        {[listed] { listed->setEditText("  com.example.dawn "); }, "com.example.dawn"},
    };
    for (const auto& [pick, id] : listings) {
        pick();
        answers.insert("prepare", QJsonObject{{"passed", true}, {"prepared", "token-2"},
                                              {"report", QJsonObject{{"checks", QJsonArray{QJsonObject{
                                                                                     {"status", "pass"}, {"title", "Size"}}}}}}});
        sent.clear();
        child<QPushButton>(*dialog, "galleryCheck")->click();
        runPending();
        ASSERT_TRUE(sentOps().contains("prepare"));
        EXPECT_EQ(sent.at(sentOps().indexOf("prepare")), (QJsonObject{{"op", "prepare"}, {"path", "/tmp/a.tandratheme"}, {"category", "themes"},
                                             {"version", "1.4.0"}, {"notes", " Calmer. "}, {"listed_id", id},
                                             {"design", themeCheck}, {"design_sha256", "ab12"}}));
    }
    EXPECT_EQ(child<QTextBrowser>(*dialog, "galleryLocalReport")->toPlainText(), QString::fromUtf8("Pass \u2014 Size\n\n"));
    EXPECT_EQ(child<QLabel>(*dialog, "connectStatus")->text(),
              "Local checks passed. Warnings go to the reviewer. Ready to submit.");
    EXPECT_TRUE(child<QPushButton>(*dialog, "gallerySubmit")->isEnabled());

    // A refused check's report is shown and leaves no token.
    answers.insert("prepare", QJsonObject{{"error", "The file didn't pass."}, {"error_kind", "checks"},
                                          {"report", QJsonObject{{"checks", QJsonArray{QJsonObject{
                                                                            {"status", "fail"}, {"title", "Icon"}}}}}}});
    child<QPushButton>(*dialog, "galleryCheck")->click();
    runPending();
    EXPECT_TRUE(dialog->preparedToken().isEmpty());
    EXPECT_EQ(child<QTextBrowser>(*dialog, "galleryLocalReport")->toPlainText(),
              QString::fromUtf8("Needs a fix \u2014 Icon\n\n"));
    EXPECT_FALSE(child<QPushButton>(*dialog, "gallerySubmit")->isEnabled());
}

TEST_F(DeveloperDialogTest, AFailedSignOutStillSignsOut) {
    auto dialog = openSignedIn();
    answers.insert("sign_out", QJsonObject{{"error", "Couldn't reach Tandra Connect."}});
    child<QPushButton>(*dialog, "connectSignOut")->click();
    runPending();
    EXPECT_FALSE(dialog->signedIn());
    EXPECT_TRUE(dialog->agreementPending());
    EXPECT_EQ(child<QLabel>(*dialog, "connectStatus")->text(), "Couldn't reach Tandra Connect.");
    EXPECT_EQ(child<QLabel>(*dialog, "connectFingerprint")->text(),
              "Studio creates your developer key when you first check a submission.");
}

TEST_F(DeveloperDialogTest, EditingTheFormAfterAPassingCheckReleasesItsTokenOnce) {
    const std::pair<const char*, std::function<void(DeveloperDialog&)>> edits[] = {
        {"version", [](DeveloperDialog& d) { child<QLineEdit>(d, "galleryVersion")->setText("2"); }},
        {"category", [](DeveloperDialog& d) { child<QComboBox>(d, "galleryCategory")->setCurrentIndex(4); }},
        {"listed item", [](DeveloperDialog& d) { child<QComboBox>(d, "galleryListedId")->setEditText("com.example.x"); }},
        {"notes", [](DeveloperDialog& d) { child<QTextEdit>(d, "galleryNotes")->setPlainText("New."); }},
        {"file", [](DeveloperDialog& d) { child<QLineEdit>(d, "galleryFile")->setText("/tmp/other.tandrapreset"); }},
    };
    for (const auto& [what, edit] : edits) {
        auto dialog = openSignedIn("/tmp/waves.tandraplugin");
        answers.insert("prepare", QJsonObject{{"passed", true}, {"prepared", "token-3"}});
        child<QPushButton>(*dialog, "galleryCheck")->click();
        runPending();
        ASSERT_TRUE(child<QPushButton>(*dialog, "gallerySubmit")->isEnabled()) << what;
        sent.clear();
        edit(*dialog);
        edit(*dialog);
        child<QLineEdit>(*dialog, "galleryVersion")->setText("3.0.0");
        runPending();
        EXPECT_EQ(sent, QList<QJsonObject>{QJsonObject({{"op", "discard"}, {"prepared", "token-3"}})}) << what;
        EXPECT_FALSE(child<QPushButton>(*dialog, "gallerySubmit")->isEnabled()) << what;
        dialog.reset();
        runPending();
        EXPECT_EQ(sent.size(), 1) << what << ": nothing is left to release when the dialog goes";
    }
}

TEST_F(DeveloperDialogTest, ASubmittedFileShowsOnMySubmissionsAndIsSelectedAgainAfterTheRefresh) {
    auto dialog = openSignedIn("/tmp/waves.tandraplugin");
    answers.insert("prepare", QJsonObject{{"passed", true}, {"prepared", "token-4"}});
    child<QPushButton>(*dialog, "galleryCheck")->click();
    runPending();
    const QJsonObject record{{"id", "s9"}, {"status", "in_review"}, {"version", "1.0.0"}, {"file_name", "waves.tandraplugin"},
                             {"notes", "First."}};
    answers.insert("submit", record);
    answers.insert("submissions",
                   QJsonObject{{"submissions", QJsonArray{QJsonObject{{"id", "s1"}, {"status", "listed"}}, record}}});
    sent.clear();
    child<QPushButton>(*dialog, "gallerySubmit")->click();
    runPending();
    EXPECT_EQ(sent.first(), (QJsonObject{{"op", "submit"}, {"prepared", "token-4"}}));
    EXPECT_EQ(child<QTabWidget>(*dialog, "")->currentIndex(), 2);
    auto* list = child<QListWidget>(*dialog, "gallerySubmissions");
    ASSERT_NE(list->currentItem(), nullptr);
    EXPECT_EQ(list->currentItem()->text(), QString::fromUtf8("In review \u00B7 1.0.0 \u00B7 waves.tandraplugin"));
    EXPECT_EQ(dialog->currentSubmissionId(), "s9");
    EXPECT_EQ(child<QTextBrowser>(*dialog, "gallerySubmissionDetails")->toPlainText(),
              "In review\nSubmission: s9\n\nRelease notes\nFirst.\n\nReview notes\n\n\n");
    EXPECT_EQ(dialog->preparedToken(), "token-4") << "a submit keeps the token until the form changes";
    // Activating the entry asks for its latest state.
    answers.insert("submission", QJsonObject{{"id", "s9"}, {"status", "changes_requested"}});
    sent.clear();
    emit list->itemActivated(list->currentItem());
    runPending();
    EXPECT_EQ(sent.first(), (QJsonObject{{"op", "submission"}, {"id", "s9"}}));
    EXPECT_EQ(child<QLabel>(*dialog, "gallerySubmissionStatus")->property("tone").toString(), "warning");
}

TEST_F(DeveloperDialogTest, TheDialogTakesTheHeightOfItsCurrentTab) {
    auto dialog = openSignedIn();
    dialog->show();
    auto* tabs = child<QTabWidget>(*dialog, "");
    const auto settledHeight = [&dialog] {
        for (int turn = 0; turn < 5; ++turn) {
            QCoreApplication::processEvents();
        }
        return dialog->height();
    };
    tabs->setCurrentIndex(1);
    const int submit = settledHeight();

    const int width = dialog->width();
    tabs->setCurrentIndex(2);
    const int submissions = settledHeight();
    tabs->setCurrentIndex(1);
    EXPECT_EQ(settledHeight(), submit) << "back to the same tab, back to its height";
    EXPECT_EQ(dialog->width(), width);
    EXPECT_NE(submissions, submit) << "two tabs of different contents, two heights";
}

}  // namespace
}  // namespace tandra
