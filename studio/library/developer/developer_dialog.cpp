#include "library/developer/developer_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "library/developer/developer_texts.h"
#include "library/developer/developer_widgets.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

const QRegularExpression& emailPattern() {
    static const QRegularExpression pattern(QStringLiteral("^[^\\s@]+@[^\\s@.]+(?:\\.[^\\s@.]+)+$"));
    return pattern;
}

int spacing(const char* token, int fallback) {
    const int value = ThemeManager::instance().number(QString::fromLatin1(token));
    return value > 0 ? value : fallback;
}

QPushButton* makeButton(const QString& text, const char* name, QBoxLayout* layout) {
    auto* made = new QPushButton(text);
    made->setObjectName(QString::fromLatin1(name));
    made->setAccessibleName(text);
    made->setAutoDefault(false);
    layout->addWidget(made, 0, Qt::AlignLeft);
    return made;
}

QPushButton* pictureButton(const QString& text, const char* name) {
    auto* made = new QPushButton(text);
    made->setObjectName(QString::fromLatin1(name));
    made->setAutoDefault(false);
    return made;
}

QLineEdit* labelledEdit(const QString& label, const char* name, QFormLayout* form) {
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(name));
    edit->setAccessibleName(QString(label).remove(QLatin1Char('&')));
    form->addRow(label, edit);
    return edit;
}

QLabel* namedLabel(const QString& text, const char* name) {
    auto* label = new QLabel(text);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QLabel* mutedLabel(const QString& text) {
    QLabel* label = namedLabel(text, "Muted");
    label->setWordWrap(true);
    return label;
}

developer::TabPage* tabPage(QVBoxLayout*& column) {
    auto* page = new developer::TabPage;
    column = new QVBoxLayout(page);
    const int large = spacing("space.l", 16);
    column->setContentsMargins(large, large, large, large);
    column->setSpacing(spacing("space.m", 12));
    return page;
}

}  // namespace

DeveloperDialog::DeveloperDialog(DeveloperServices services, const QString& path, QWidget* parent)
    : QDialog(parent), services_(std::move(services)) {
    setWindowTitle(tr("Submit to the gallery"));
    setObjectName(QStringLiteral("DeveloperDialog"));
    setMinimumWidth(560);
    resize(688, 400);
    auto* outer = new QHBoxLayout(this);
    const int margin = spacing("space.s", 8) + spacing("space.l", 16);
    outer->setContentsMargins(margin, margin, margin, margin);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("developerContent"));
    content->setMaximumWidth(640);
    outer->addStretch();
    outer->addWidget(content, 1);
    outer->addStretch();
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing("space.m", 12));
    layout->addWidget(namedLabel(tr("Submit to the gallery"), "DialogTitle"));
    layout->addWidget(mutedLabel(tr("Studio checks and signs your file before you send it. Tandra's team reviews every "
                                    "submission before it appears in the gallery.")));
    tabs_ = new QTabWidget;
    tabs_->setAccessibleName(tr("Developer account and gallery submissions"));
    layout->addWidget(tabs_, 1);
    QVBoxLayout* column = nullptr;
    QWidget* page = tabPage(column);
    buildAccountTab(page);
    tabs_->addTab(page, tr("Account"));
    page = tabPage(column);
    buildSubmitTab(page);
    tabs_->addTab(page, tr("Submit"));
    page = tabPage(column);
    buildSubmissionsTab(page);
    tabs_->addTab(page, tr("My submissions"));
    page = tabPage(column);
    buildListingsTab(page);
    tabs_->addTab(page, tr("My listings"));

    status_ = namedLabel(QString(), "connectStatus");
    status_->setAccessibleName(tr("Account and submission messages"));
    status_->setWordWrap(true);
    status_->setTextFormat(Qt::PlainText);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    layout->addWidget(status_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    buttons->button(QDialogButtonBox::Close)->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    connectControls();
    file_->setText(path);
    updateAboutCount();
    setSignedIn(false);
    QTimer::singleShot(0, this, [this] {
        run(QJsonObject{{"op", "status"}}, [this](const QJsonObject& reply) {
            const bool on = reply.value("signed_in").toBool();
            setSignedIn(on);
            if (on) {
                account();
            }
        });
    });
}

void DeveloperDialog::buildAccountTab(QWidget* page) {
    auto* column = static_cast<QVBoxLayout*>(page->layout());
    signInPanel_ = new QWidget;
    auto* signIn = new QVBoxLayout(signInPanel_);
    signIn->setContentsMargins(0, 0, 0, 0);
    signIn->addWidget(mutedLabel(tr("A free Tandra account puts your name on submissions and lets you follow their "
                                    "review. Your email is never shown.")));
    stepTitle_ = namedLabel(QString(), "PermissionTitle");
    signIn->addWidget(stepTitle_);
    auto* emailForm = new QFormLayout;
    email_ = labelledEdit(tr("&Email"), "connectEmail", emailForm);
    email_->setPlaceholderText(QStringLiteral("you@example.com"));
    signIn->addLayout(emailForm);
    sendCode_ = makeButton(tr("Send code"), "connectSendCode", signIn);
    sendCode_->setProperty("variant", QStringLiteral("primary"));
    codeRow_ = new QWidget;
    auto* codeColumn = new QVBoxLayout(codeRow_);
    codeColumn->setContentsMargins(0, 0, 0, 0);
    auto* codeForm = new QFormLayout;
    code_ = labelledEdit(tr("One-time &code"), "connectCode", codeForm);
    code_->setMaximumWidth(160);
    code_->setPlaceholderText(tr("Six digits"));
    code_->setMaxLength(6);
    code_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{6}")), code_));
    codeColumn->addLayout(codeForm);
    verify_ = makeButton(tr("Sign in"), "connectVerify", codeColumn);
    verify_->setProperty("variant", QStringLiteral("primary"));
    auto* again = new QHBoxLayout;
    resend_ = makeButton(tr("Resend code"), "connectResendCode", again);
    differentEmail_ = makeButton(tr("Use a different email"), "connectDifferentEmail", again);
    again->addStretch();
    codeColumn->addLayout(again);
    signIn->addWidget(codeRow_);
    QWidget::setTabOrder(email_, sendCode_);
    QWidget::setTabOrder(sendCode_, code_);
    QWidget::setTabOrder(code_, verify_);
    QWidget::setTabOrder(verify_, resend_);
    QWidget::setTabOrder(resend_, differentEmail_);
    column->addWidget(signInPanel_);

    accountPanel_ = new QWidget;
    auto* account = new QVBoxLayout(accountPanel_);
    account->setContentsMargins(0, 0, 0, 0);
    account->setSpacing(spacing("space.m", 12));
    accountEmail_ = namedLabel(QString(), "connectAccountEmail");
    accountEmail_->setAccessibleName(tr("Signed-in email"));
    accountEmail_->setTextFormat(Qt::PlainText);
    accountEmail_->setWordWrap(true);
    accountEmail_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    account->addWidget(accountEmail_);
    auto* profile = new QFormLayout;
    displayName_ = labelledEdit(tr("Display &name"), "connectDisplayName", profile);
    website_ = labelledEdit(tr("&Website (optional)"), "connectWebsite", profile);
    website_->setPlaceholderText(QStringLiteral("https://"));
    about_ = new QPlainTextEdit;
    about_->setObjectName(QStringLiteral("connectAbout"));
    about_->setAccessibleName(tr("About (optional)"));
    about_->setAccessibleDescription(tr("A short plain-text description for your creator page in the gallery, up to "
                                        "%1 characters. No links: your website has its own field.")
                                         .arg(300));
    about_->setPlaceholderText(tr("A line or two about you and what you make. Plain text, no links."));
    about_->setTabChangesFocus(true);
    about_->setMaximumHeight(5 * fontMetrics().lineSpacing() + 16);
    aboutCount_ = namedLabel(QString(), "connectAboutCount");
    aboutCount_->setTextFormat(Qt::PlainText);
    aboutCount_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* aboutColumn = new QVBoxLayout;
    aboutColumn->addWidget(about_);
    aboutColumn->addWidget(aboutCount_);
    profile->addRow(tr("&About (optional)"), aboutColumn);
    if (auto* aboutLabel = qobject_cast<QLabel*>(profile->labelForField(aboutColumn))) {
        aboutLabel->setBuddy(about_);
    }
    account->addLayout(profile);
    auto* profileButtons = new QHBoxLayout;
    saveProfile_ = makeButton(tr("Save profile"), "connectSaveProfile", profileButtons);
    refreshAccount_ = makeButton(tr("Refresh account"), "connectRefreshAccount", profileButtons);
    signOut_ = makeButton(tr("Sign out"), "connectSignOut", profileButtons);
    profileButtons->addStretch();
    account->addLayout(profileButtons);
    account->addWidget(namedLabel(tr("Your creator page in the gallery"), "PermissionTitle"));
    account->addWidget(mutedLabel(tr("Add a logo (square, 256 \u00D7 256 or larger) and a header banner (1500 \u00D7 "
                                     "500). A reviewer checks each before it's public.")));
    const auto pictureRow = [account](QLabel* label, QPushButton* choose, QPushButton* remove) {
        label->setWordWrap(true);
        label->setTextFormat(Qt::PlainText);
        auto* row = new QHBoxLayout;
        row->addWidget(label, 1);
        row->addWidget(choose);
        row->addWidget(remove);
        account->addLayout(row);
    };
    logoStatus_ = namedLabel(tr("Logo: not set"), "connectLogoStatus");
    chooseLogo_ = pictureButton(tr("Choose logo\u2026"), "connectChooseLogo");
    removeLogo_ = pictureButton(tr("Remove"), "connectRemoveLogo");
    pictureRow(logoStatus_, chooseLogo_, removeLogo_);
    bannerStatus_ = namedLabel(tr("Banner: not set"), "connectBannerStatus");
    chooseBanner_ = pictureButton(tr("Choose banner\u2026"), "connectChooseBanner");
    removeBanner_ = pictureButton(tr("Remove"), "connectRemoveBanner");
    pictureRow(bannerStatus_, chooseBanner_, removeBanner_);
    fingerprint_ = namedLabel(QString(), "connectFingerprint");
    fingerprint_->setWordWrap(true);
    fingerprint_->setTextFormat(Qt::PlainText);
    fingerprint_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    fingerprint_->setAccessibleName(tr("Developer key fingerprint"));
    account->addWidget(fingerprint_);
    agreementView_ = new QTextBrowser;
    agreementView_->setObjectName(QStringLiteral("connectAgreement"));
    agreementView_->setAccessibleName(tr("Tandra Developer Agreement"));
    agreementView_->setOpenExternalLinks(true);
    agreementView_->setMaximumHeight(144);
    account->addWidget(agreementView_);
    viewAgreement_ = makeButton(tr("View developer agreement"), "connectViewAgreement", account);
    viewAgreement_->setCheckable(true);
    agreementRead_ = new QCheckBox(tr("I have read and accept the Tandra Developer Agreement"));
    agreementRead_->setObjectName(QStringLiteral("connectAgreementRead"));
    account->addWidget(agreementRead_);
    auto* agreementButtons = new QHBoxLayout;
    acceptAgreement_ = makeButton(tr("Accept agreement"), "connectAcceptAgreement", agreementButtons);
    continueSubmit_ = makeButton(tr("Continue to Submit"), "connectContinueSubmit", agreementButtons);
    continueSubmit_->setProperty("variant", QStringLiteral("primary"));
    agreementButtons->addStretch();
    account->addLayout(agreementButtons);
    column->addWidget(accountPanel_, 1);
    column->addStretch();
    setDeveloperKey({});
}

void DeveloperDialog::buildSubmitTab(QWidget* page) {
    auto* column = static_cast<QVBoxLayout*>(page->layout());
    auto* form = new QFormLayout;
    form->setVerticalSpacing(spacing("space.s", 8));
    file_ = new QLineEdit;
    file_->setObjectName(QStringLiteral("galleryFile"));
    file_->setAccessibleName(tr("File"));
    chooseFile_ = new QPushButton(tr("Choose file\u2026"));
    chooseFile_->setObjectName(QStringLiteral("galleryChooseFile"));
    chooseFile_->setAutoDefault(false);
    auto* fileRow = new QHBoxLayout;
    fileRow->setSpacing(spacing("space.s", 8));
    fileRow->addWidget(file_, 1);
    fileRow->addWidget(chooseFile_);
    form->addRow(tr("&File"), fileRow);
    if (auto* fileLabel = qobject_cast<QLabel*>(form->labelForField(fileRow))) {
        fileLabel->setBuddy(file_);
    }
    category_ = new QComboBox;
    category_->setObjectName(QStringLiteral("galleryCategory"));
    category_->setAccessibleName(tr("Gallery category"));
    category_->addItem(tr("Themes"), QStringLiteral("themes"));
    category_->addItem(tr("Presets"), QStringLiteral("presets"));
    category_->addItem(tr("Overlays"), QStringLiteral("overlays"));
    category_->addItem(tr("Plugins"), QStringLiteral("plugins"));
    category_->addItem(tr("Extensions"), QStringLiteral("extensions"));
    form->addRow(tr("&Category"), category_);
    version_ = labelledEdit(tr("&Version"), "galleryVersion", form);
    version_->setPlaceholderText(QStringLiteral("1.0.0"));
    version_->setToolTip(tr("Three numbers: major.minor.patch, like 1.0.0. Typing 2 or 2.0 fills in 2.0.0; a beta "
                            "can add -beta.1."));
    version_->setMaximumWidth(160);
    listedId_ = new QComboBox;
    listedId_->setObjectName(QStringLiteral("galleryListedId"));
    listedId_->setEditable(true);
    listedId_->setAccessibleName(tr("Update a listed item (optional)"));
    listedId_->setToolTip(tr("Choose one of your listed items, or enter its gallery ID. Open the Gallery first so "
                             "Studio can check its listed versions."));
    listedId_->addItem(tr("New submission"), QString());
    form->addRow(tr("&Update a listed item (optional)"), listedId_);
    notes_ = new QTextEdit;
    notes_->setObjectName(QStringLiteral("galleryNotes"));
    notes_->setAcceptRichText(false);
    notes_->setAccessibleName(tr("Release notes"));
    notes_->setMaximumHeight(90);
    form->addRow(tr("&Release notes"), notes_);
    column->addLayout(form);
    auto* actions = new QHBoxLayout;
    check_ = makeButton(tr("Check file"), "galleryCheck", actions);
    submit_ = makeButton(tr("Submit to the gallery\u2026"), "gallerySubmit", actions);
    submit_->setProperty("variant", QStringLiteral("primary"));
    actions->addStretch();
    column->addLayout(actions);
    localReport_ = new developer::ReportBrowser(96);
    localReport_->setObjectName(QStringLiteral("galleryLocalReport"));
    localReport_->setAccessibleName(tr("Local checks"));
    column->addWidget(localReport_, 1);
}

void DeveloperDialog::buildSubmissionsTab(QWidget* page) {
    auto* column = static_cast<QVBoxLayout*>(page->layout());
    auto* actions = new QHBoxLayout;
    refreshSubmissions_ = makeButton(tr("Refresh My submissions"), "galleryRefreshSubmissions", actions);
    editDetails_ = makeButton(tr("Edit details\u2026"), "galleryEditDetails", actions);
    editDetails_->setToolTip(tr("Change the summary, description and tags while it's in review, without sending the "
                                "file again"));
    withdraw_ = makeButton(tr("Withdraw submission"), "galleryWithdraw", actions);
    actions->addStretch();
    column->addLayout(actions);
    submissions_ = new developer::SubmissionList;
    submissions_->setObjectName(QStringLiteral("gallerySubmissions"));
    submissions_->setAccessibleName(tr("My submissions"));
    submissions_->setMinimumHeight(96);
    column->addWidget(submissions_, 1);
    submissionStatus_ = namedLabel(QString(), "gallerySubmissionStatus");
    submissionStatus_->setAccessibleName(tr("Submission status"));
    submissionStatus_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    submissionStatus_->hide();
    column->addWidget(submissionStatus_, 0, Qt::AlignLeft);
    submissionDetails_ = new developer::ReportBrowser(144);
    submissionDetails_->setObjectName(QStringLiteral("gallerySubmissionDetails"));
    submissionDetails_->setAccessibleName(tr("Submission status, reports, and review notes"));
    column->addWidget(submissionDetails_, 2);
}

void DeveloperDialog::buildListingsTab(QWidget* page) {
    auto* column = static_cast<QVBoxLayout*>(page->layout());
    auto* actions = new QHBoxLayout;
    refreshListings_ = makeButton(tr("Refresh My listings"), "galleryRefreshListings", actions);
    editListing_ = makeButton(tr("Edit listing text\u2026"), "galleryEditListing", actions);
    removeListing_ = makeButton(tr("Remove from the gallery\u2026"), "galleryRemoveListing", actions);
    cancelListingRequest_ = makeButton(tr("Cancel request"), "galleryCancelListingRequest", actions);
    actions->addStretch();
    column->addLayout(actions);
    listings_ = new developer::SubmissionList;
    listings_->setObjectName(QStringLiteral("galleryListings"));
    listings_->setAccessibleName(tr("My listings"));
    listings_->setMinimumHeight(96);
    column->addWidget(listings_, 1);
    listingDetails_ = new developer::ReportBrowser(144);
    listingDetails_->setObjectName(QStringLiteral("galleryListingDetails"));
    listingDetails_->setAccessibleName(tr("Listing details"));
    column->addWidget(listingDetails_, 2);
}

void DeveloperDialog::connectControls() {
    codeTimer_ = new QTimer(this);
    codeTimer_->setInterval(1000);
    connect(codeTimer_, &QTimer::timeout, this, [this] {
        if (codeWaitLeft() <= 0) {
            codeTimer_->stop();
        }
        refreshState();
    });
    connect(sendCode_, &QPushButton::clicked, this, &DeveloperDialog::sendCode);
    connect(resend_, &QPushButton::clicked, this, &DeveloperDialog::sendCode);
    connect(verify_, &QPushButton::clicked, this, &DeveloperDialog::verifyCode);
    connect(differentEmail_, &QPushButton::clicked, this, &DeveloperDialog::useDifferentEmail);
    connect(email_, &QLineEdit::textChanged, this, [this] { refreshState(); });
    connect(code_, &QLineEdit::textChanged, this, [this] { refreshState(); });
    connect(agreementRead_, &QCheckBox::toggled, this, [this] { refreshState(); });
    connect(email_, &QLineEdit::returnPressed, this, [this] { (codeSent_ ? verify_ : sendCode_)->click(); });
    connect(code_, &QLineEdit::returnPressed, this, [this] { verify_->click(); });
    connect(about_, &QPlainTextEdit::textChanged, this, [this] {
        updateAboutCount();
        refreshState();
    });
    connect(saveProfile_, &QPushButton::clicked, this, &DeveloperDialog::saveProfile);
    connect(refreshAccount_, &QPushButton::clicked, this, &DeveloperDialog::account);
    connect(signOut_, &QPushButton::clicked, this, &DeveloperDialog::signOut);
    connect(chooseLogo_, &QPushButton::clicked, this, [this] { chooseProfileArt(QStringLiteral("logo")); });
    connect(chooseBanner_, &QPushButton::clicked, this, [this] { chooseProfileArt(QStringLiteral("banner")); });
    connect(removeLogo_, &QPushButton::clicked, this, [this] { removeProfileArt(QStringLiteral("logo")); });
    connect(removeBanner_, &QPushButton::clicked, this, [this] { removeProfileArt(QStringLiteral("banner")); });
    connect(viewAgreement_, &QPushButton::toggled, this, [this](bool on) {
        agreementView_->setVisible(on || agreementPending_);
        fitCurrentTab();
    });
    connect(acceptAgreement_, &QPushButton::clicked, this, [this] {
        run(QJsonObject{{"op", "accept_agreement"}, {"version", agreementVersion_}},
            [this](const QJsonObject&) { agreement(); });
    });
    connect(continueSubmit_, &QPushButton::clicked, this, [this] { tabs_->setCurrentIndex(1); });

    connect(chooseFile_, &QPushButton::clicked, this, &DeveloperDialog::chooseFile);
    connect(file_, &QLineEdit::textChanged, this, &DeveloperDialog::pickCategoryForFile);
    connect(category_, &QComboBox::currentIndexChanged, this, &DeveloperDialog::invalidate);
    connect(version_, &QLineEdit::textChanged, this, &DeveloperDialog::invalidate);
    connect(listedId_, &QComboBox::currentTextChanged, this, &DeveloperDialog::invalidate);
    connect(notes_, &QTextEdit::textChanged, this, &DeveloperDialog::invalidate);
    connect(version_, &QLineEdit::editingFinished, this, &DeveloperDialog::normalizeVersionField);
    connect(check_, &QPushButton::clicked, this, &DeveloperDialog::prepare);
    connect(submit_, &QPushButton::clicked, this, &DeveloperDialog::submit);

    connect(refreshSubmissions_, &QPushButton::clicked, this, &DeveloperDialog::history);
    connect(submissions_, &QListWidget::currentItemChanged, this, &DeveloperDialog::submissionChanged);
    connect(submissions_, &QListWidget::itemActivated, this, &DeveloperDialog::fetchSubmission);
    connect(editDetails_, &QPushButton::clicked, this, &DeveloperDialog::editSubmissionDetails);
    connect(withdraw_, &QPushButton::clicked, this, &DeveloperDialog::withdraw);

    connect(refreshListings_, &QPushButton::clicked, this, &DeveloperDialog::listings);
    connect(editListing_, &QPushButton::clicked, this, &DeveloperDialog::editListing);
    connect(removeListing_, &QPushButton::clicked, this, &DeveloperDialog::removeListing);
    connect(cancelListingRequest_, &QPushButton::clicked, this, &DeveloperDialog::cancelListingRequest);
    connect(listings_, &QListWidget::currentItemChanged, this, &DeveloperDialog::listingChanged);

    auto* refresh = new QTimer(this);
    refresh->setObjectName(QStringLiteral("developerRefreshTimer"));
    refresh->setInterval(30000);
    connect(refresh, &QTimer::timeout, this, [this] {
        if (!signedIn_ || busy_) {
            return;
        }
        if (tabs_->currentIndex() == 2) {
            history();
        } else if (tabs_->currentIndex() == 3) {
            listings();
        }
    });
    refresh->start();
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        fitCurrentTab();
        if (index == 3) {
            listings();
        }
    });
}

DeveloperDialog::~DeveloperDialog() {
    releasedToken();
}

QString DeveloperDialog::releasedToken() {
    // The application is the context, so the discard finishes after the dialog is gone.
    const QString token = preparedToken_;
    if (!token.isEmpty() && services_.offThread && services_.request) {
        auto request = services_.request;
        const QJsonObject discard{{"op", "discard"}, {"prepared", token}};
        services_.offThread(QCoreApplication::instance(), [request, discard] { return request(discard); },
                            [](const QJsonObject&) {});
    }
    preparedToken_.clear();
    return token;
}

void DeveloperDialog::run(const QJsonObject& request, std::function<void(const QJsonObject&)> then) {
    if (busy_) {
        return;
    }
    busy_ = true;
    tabs_->setEnabled(false);
    refreshState();
    const QString op = request.value("op").toString();
    auto ask = services_.request;
    services_.offThread(this, [ask, request] { return ask(request); },
                        [this, op, then = std::move(then)](const QJsonObject& reply) { finishRequest(op, reply, then); });
}

void DeveloperDialog::finishRequest(const QString& op, const QJsonObject& reply,
                                    const std::function<void(const QJsonObject&)>& then) {
    busy_ = false;
    tabs_->setEnabled(true);
    if (reply.contains("error")) {
        if (reply.value("error_kind").toString() == QLatin1String("signed_out") || op == QLatin1String("sign_out")) {
            setSignedIn(false);
        }
        status(reply.value("error").toString());
        if (reply.value("report").isObject()) {
            localReport_->setPlainText(developer::checksText(reply.value("report").toObject()));
        }
    } else if (then) {
        then(reply);
    }
    refreshState();
}

qint64 DeveloperDialog::codeWaitLeft() const {
    return codeDeadline_ == 0 ? 0 : std::max<qint64>(0, codeDeadline_ - services_.now());
}

bool DeveloperDialog::emailValid() const {
    return emailPattern().match(email_->text().trimmed()).hasMatch();
}

void DeveloperDialog::status(const QString& text) {
    status_->setText(text);
}

int DeveloperDialog::execDialog(QDialog& dialog) {
    return services_.exec ? services_.exec(dialog) : dialog.exec();
}

void DeveloperDialog::refreshState() {
    const bool signed_ = signedIn_;
    const bool idle = !busy_;
    const bool email = emailValid();
    const qint64 left = codeWaitLeft();
    const bool waited = left <= 0;
    const qint64 secs = (left + 999) / 1000;
    const QString shown = submissionDetails_->property("submissionStatus").toString();
    sendCode_->setEnabled(!signed_ && idle && !codeSent_ && email && waited);
    sendCode_->setText(waited ? tr("Send code") : tr("Send code (%1 s)").arg(secs));
    sendCode_->setDefault(!signed_ && !codeSent_);
    int position = 0;
    QString codeText = code_->text();
    const bool codeAcceptable = code_->validator()->validate(codeText, position) == QValidator::Acceptable;
    verify_->setEnabled(!signed_ && idle && codeSent_ && email && codeAcceptable);
    verify_->setDefault(!signed_ && codeSent_);
    resend_->setEnabled(!signed_ && idle && codeSent_ && email && waited);
    resend_->setText(waited ? tr("Resend code") : tr("Resend code (%1 s)").arg(secs));
    differentEmail_->setEnabled(idle);
    saveProfile_->setEnabled(signed_ && idle && aboutLength() <= 300);
    check_->setEnabled(signed_ && idle && !file_->text().isEmpty());
    submit_->setEnabled(signed_ && idle && !agreementPending_ && !preparedToken_.isEmpty() &&
                        !publisherName_.isEmpty());
    submit_->setToolTip(signed_ && publisherName_.isEmpty()
                            ? tr("Add the name you publish under in Account and save your profile first.")
                            : QString());
    acceptAgreement_->setEnabled(signed_ && idle && agreementRead_->isEnabled() && agreementRead_->isChecked() &&
                                 !agreementVersion_.isEmpty());
    const QJsonArray requests = currentListing_.value("requests").toArray();
    const bool removalAsked = std::any_of(requests.begin(), requests.end(), [](const QJsonValue& one) {
        return one.toObject().value("kind").toString() == QLatin1String("remove");
    });
    const bool listing = signed_ && idle && !currentListing_.isEmpty();
    editListing_->setEnabled(listing && !removalAsked);
    removeListing_->setEnabled(listing && !removalAsked);
    cancelListingRequest_->setEnabled(listing && !requests.isEmpty());
    const bool submission = signed_ && idle && !currentSubmissionId_.isEmpty();
    const bool inReview = shown == QLatin1String("in_review") || shown == QLatin1String("changes_requested");
    withdraw_->setEnabled(submission && (inReview || shown == QLatin1String("approved")));
    editDetails_->setEnabled(submission && inReview);
    chooseLogo_->setEnabled(signed_ && idle);
    chooseBanner_->setEnabled(signed_ && idle);
    removeLogo_->setEnabled(signed_ && idle && developer::artRemovable(profileArt_, QStringLiteral("logo")));
    removeBanner_->setEnabled(signed_ && idle && developer::artRemovable(profileArt_, QStringLiteral("banner")));
}

void DeveloperDialog::setSignedIn(bool on) {
    signedIn_ = on;
    if (!on) {
        publisherName_.clear();
    }
    setCodeStep(false);
    signInPanel_->setVisible(!on);
    accountPanel_->setVisible(on);
    for (int tab = 1; tab < tabs_->count(); ++tab) {
        tabs_->setTabEnabled(tab, on);
    }
    if (!on) {
        invalidate();
        while (listedId_->count() > 1) {
            listedId_->removeItem(listedId_->count() - 1);
        }
        listedId_->setCurrentIndex(0);
        submissions_->clear();
        submissionDetails_->clear();
        listings_->clear();
        listingDetails_->clear();
        currentListing_ = {};
        submissionDetails_->setProperty("submissionStatus", QString());
        submissionStatus_->hide();
        accountEmail_->clear();
        displayName_->clear();
        website_->clear();
        about_->clear();
        setDeveloperKey({});
        agreementRead_->setChecked(false);
        agreementPending_ = true;
        tabs_->setCurrentIndex(0);
    }
    refreshState();
}

void DeveloperDialog::invalidate() {
    releasedToken();
    refreshState();
}

void DeveloperDialog::fitCurrentTab() {
    for (int index = 0; index < tabs_->count(); ++index) {
        QWidget* page = tabs_->widget(index);
        const bool current = index == tabs_->currentIndex();
        if (auto* tab = dynamic_cast<developer::TabPage*>(page)) {
            tab->active = current;
        }
        page->setSizePolicy(QSizePolicy::Preferred, current ? QSizePolicy::Preferred : QSizePolicy::Ignored);
        page->updateGeometry();
    }
    QTimer::singleShot(0, this, [this] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QLayout* top = layout();
        top->invalidate();
        top->activate();
        const int height = top->hasHeightForWidth() ? top->totalHeightForWidth(width()) : sizeHint().height();
        resize(width(), height);
    });
}

}  // namespace tandra
