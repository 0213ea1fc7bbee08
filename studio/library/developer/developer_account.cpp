// The Account tab: signing in with an e-mail code, the account and its creator page, the
// developer agreement and signing out.

#include <QCheckBox>
#include <QFileDialog>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>

#include "library/developer/developer_dialog.h"
#include "library/developer/developer_texts.h"

namespace tandra {

void DeveloperDialog::sendCode() {
    QPushButton* step = codeSent_ ? resend_ : sendCode_;
    if (!step->isEnabled()) {
        return;
    }
    run(QJsonObject{{"op", "sign_in"}, {"email", email_->text().trimmed()}}, [this](const QJsonObject&) {
        codeDeadline_ = services_.now() + 30000;
        codeTimer_->start();
        setCodeStep(true);
        status(tr("If this address can sign in, a six-digit code is on its way. It works for ten minutes."));
        code_->setFocus(Qt::OtherFocusReason);
    });
}

void DeveloperDialog::verifyCode() {
    if (!verify_->isEnabled()) {
        return;
    }
    run(QJsonObject{{"op", "verify"}, {"email", email_->text().trimmed()}, {"code", code_->text()}},
        [this](const QJsonObject&) {
            code_->clear();
            setSignedIn(true);
            account();
        });
}

void DeveloperDialog::setCodeStep(bool sent) {
    codeSent_ = sent;
    stepTitle_->setText(sent ? tr("2. Check your email") : tr("1. Sign in with your email"));
    email_->setReadOnly(sent);
    sendCode_->setVisible(!sent);
    codeRow_->setVisible(sent);
    code_->clear();
    refreshState();
    fitCurrentTab();
}

void DeveloperDialog::useDifferentEmail() {
    setCodeStep(false);
    status(QString());
    email_->setFocus(Qt::OtherFocusReason);
    email_->selectAll();
}

void DeveloperDialog::account() {
    run(QJsonObject{{"op", "me"}}, [this](const QJsonObject& reply) { applyAccount(reply); });
}

void DeveloperDialog::applyAccount(const QJsonObject& reply) {
    const QJsonObject who = reply.value("account").isObject() ? reply.value("account").toObject() : reply;
    displayName_->setText(who.value("display_name").toString());
    publisherName_ = displayName_->text().trimmed();
    accountEmail_->setText(who.contains("email") ? who.value("email").toString() : email_->text().trimmed());
    website_->setText(who.value("website").toString());
    about_->setPlainText(who.value("about").toString());
    setProfileArt(who.value("profile_art").isObject() ? who.value("profile_art").toObject()
                                                      : reply.value("profile_art").toObject());
    run(QJsonObject{{"op", "fingerprint"}}, [this](const QJsonObject& key) {
        setDeveloperKey(key.value("fingerprint").toString());
        agreement();
    });
}

void DeveloperDialog::agreement() {
    run(QJsonObject{{"op", "agreement"}}, [this](const QJsonObject& reply) { applyAgreement(reply); });
}

void DeveloperDialog::applyAgreement(const QJsonObject& reply) {
    agreementVersion_ = reply.value("version").toString();
    agreementPending_ = !agreementVersion_.isEmpty() && reply.value("accepted").toBool() != true;
    agreementRead_->setVisible(agreementPending_);
    acceptAgreement_->setVisible(agreementPending_);
    viewAgreement_->setVisible(!agreementPending_);
    const QString words = reply.contains("text") ? reply.value("text").toString() : reply.value("words").toString();
    agreementView_->setPlainText(words);
    agreementView_->setVisible(agreementPending_ || viewAgreement_->isChecked());
    const QUrl address(reply.value("url").toString(), QUrl::StrictMode);
    const bool linked = address.isValid() && address.scheme() == QLatin1String("https");
    if (linked) {
        agreementView_->append(tr("<a href=\"%1\">Read the developer agreement (version %2)</a>")
                                   .arg(address.toString().toHtmlEscaped(), agreementVersion_.toHtmlEscaped()));
    }
    if (agreementView_->toPlainText().isEmpty()) {
        agreementView_->setPlainText(agreementPending_
                                         ? tr("Connect requires an agreement, but its text or link wasn't included. "
                                              "Refresh your account before accepting.")
                                         : tr("Your agreement is up to date. You're ready to check a submission."));
    }
    agreementRead_->setChecked(false);
    agreementRead_->setEnabled(!words.isEmpty() || linked);
    status(agreementPending_ ? tr("Read and accept the developer agreement before submitting.") : signedInMessage());
    refreshState();
    fitCurrentTab();
    history();
    if (!agreementPending_ && !file_->text().isEmpty()) {
        tabs_->setCurrentIndex(1);
    }
}

QString DeveloperDialog::signedInMessage() const {
    // The developer key is kept by the desktop's secret store (the keyring) on this system.
    return tr("Signed in to Tandra Connect. Your key stays in the keyring on this computer.");
}

int DeveloperDialog::aboutLength() const {
    if (!about_) {
        return 0;
    }
    return static_cast<int>(about_->toPlainText().trimmed().toUcs4().size());
}

void DeveloperDialog::updateAboutCount() {
    const int used = aboutLength();
    aboutCount_->setText(QStringLiteral("%1 / %2").arg(used).arg(300));
    aboutCount_->setProperty("over", used > 300);
    aboutCount_->style()->unpolish(aboutCount_);
    aboutCount_->style()->polish(aboutCount_);
    aboutCount_->setAccessibleName(used <= 300 ? tr("%1 of %2 characters used").arg(used).arg(300)
                                               : tr("About is %1 characters over the limit").arg(used - 300));
}

void DeveloperDialog::saveProfile() {
    if (aboutLength() > 300) {
        return;
    }
    run(QJsonObject{{"op", "profile"},
                    {"display_name", displayName_->text().trimmed()},
                    {"website", website_->text().trimmed()},
                    {"about", about_->toPlainText().trimmed()}},
        [this](const QJsonObject& reply) {
            publisherName_ = displayName_->text().trimmed();
            if (reply.contains("about")) {
                about_->setPlainText(reply.value("about").toString());
            }
            status(tr("Profile saved. Your name, website and About reach your creator page at the next gallery "
                      "publish."));
            refreshState();
        });
}

void DeveloperDialog::chooseProfileArt(const QString& kind) {
    const bool logo = kind == QLatin1String("logo");
    const QString caption = logo ? tr("Choose your logo") : tr("Choose your banner");
    const QString filter = tr("Pictures (*.png *.jpg *.jpeg)");
    const QString path = services_.chooseFile ? services_.chooseFile(this, caption, filter)
                                              : QFileDialog::getOpenFileName(this, caption, QString(), filter);
    if (path.isEmpty()) {
        return;
    }
    status(tr("Sending your %1 for review\u2026").arg(logo ? tr("logo") : tr("banner")));
    run(QJsonObject{{"op", "profile_art"}, {"kind", kind}, {"path", path}}, [this, logo](const QJsonObject&) {
        status(logo ? tr("Logo sent for review. You'll get an email when it's decided.")
                    : tr("Banner sent for review. You'll get an email when it's decided."));
        account();
    });
}

void DeveloperDialog::removeProfileArt(const QString& kind) {
    const bool logo = kind == QLatin1String("logo");
    run(QJsonObject{{"op", "remove_profile_art"}, {"kind", kind}}, [this, logo](const QJsonObject&) {
        status(logo ? tr("Your logo comes off your creator page at the next publish.")
                    : tr("Your banner comes off your creator page at the next publish."));
        account();
    });
}

void DeveloperDialog::setProfileArt(const QJsonObject& art) {
    profileArt_ = art;
    if (logoStatus_) {
        logoStatus_->setText(developer::artStatusText(QStringLiteral("logo"), art.value("logo").toObject()));
        bannerStatus_->setText(developer::artStatusText(QStringLiteral("banner"), art.value("banner").toObject()));
    }
    refreshState();
}

void DeveloperDialog::signOut() {
    run(QJsonObject{{"op", "sign_out"}}, [this](const QJsonObject&) {
        setSignedIn(false);
        status(tr("Signed out of Tandra Connect."));
    });
}

}  // namespace tandra
