// The developer dialog over a scripted publishing service and clock: one request at a time, the
// e-mail rules, the code wait counted down on the injected clock, a failed reply that signs out,
// a pending removal that holds the listing's buttons, and a checked file's token released.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

#include <memory>

#include "library/developer/developer_dialog.h"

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
        return std::make_unique<DeveloperDialog>(services, path);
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

}  // namespace
}  // namespace tandra
