#include "library/developer/developer_dialog.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace tandra {
namespace {

const QRegularExpression& emailPattern() {
    static const QRegularExpression pattern(QStringLiteral("^[^\\s@]+@[^\\s@.]+(?:\\.[^\\s@.]+)+$"));
    return pattern;
}

QPushButton* button(const QString& text, const char* name) {
    auto* made = new QPushButton(text);
    made->setObjectName(QString::fromLatin1(name));
    return made;
}

QLineEdit* labelledEdit(const QString& label, const char* name, QFormLayout* form) {
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(name));
    edit->setAccessibleName(QString(label).remove(QLatin1Char('&')));
    form->addRow(label, edit);
    return edit;
}

}  // namespace

DeveloperDialog::DeveloperDialog(DeveloperServices services, const QString& path, QWidget* parent)
    : QDialog(parent), services_(std::move(services)) {
    setWindowTitle(tr("Tandra Connect"));
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget;
    layout->addWidget(tabs_, 1);

    auto* accountPage = new QWidget;
    auto* accountColumn = new QVBoxLayout(accountPage);
    auto* form = new QFormLayout;
    email_ = labelledEdit(tr("&Email"), "connectEmail", form);
    code_ = labelledEdit(tr("&Code"), "connectCode", form);
    code_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{6}")), code_));
    accountColumn->addLayout(form);
    auto* signInRow = new QHBoxLayout;
    sendCode_ = button(tr("Send code"), "connectSendCode");
    verify_ = button(tr("Sign in"), "connectVerify");
    resend_ = button(tr("Resend code"), "connectResendCode");
    differentEmail_ = button(tr("Use a different email"), "connectDifferentEmail");
    for (QPushButton* one : {sendCode_, verify_, resend_, differentEmail_}) {
        signInRow->addWidget(one);
    }
    accountColumn->addLayout(signInRow);
    accountColumn->addStretch();
    tabs_->addTab(accountPage, tr("Account"));

    auto* submitPage = new QWidget;
    auto* submitColumn = new QVBoxLayout(submitPage);
    auto* submitForm = new QFormLayout;
    file_ = labelledEdit(tr("&File"), "galleryFile", submitForm);
    file_->setText(path);
    submitColumn->addLayout(submitForm);
    check_ = button(tr("Check"), "galleryCheck");
    submit_ = button(tr("Submit to the gallery\u2026"), "gallerySubmit");
    submitColumn->addWidget(check_);
    submitColumn->addWidget(submit_);
    submitColumn->addStretch();
    tabs_->addTab(submitPage, tr("Submit"));

    submissions_ = new QListWidget;
    submissions_->setObjectName(QStringLiteral("gallerySubmissions"));
    tabs_->addTab(submissions_, tr("My submissions"));

    auto* listingsPage = new QWidget;
    auto* listingsColumn = new QVBoxLayout(listingsPage);
    listings_ = new QListWidget;
    listings_->setObjectName(QStringLiteral("galleryListings"));
    listingsColumn->addWidget(listings_);
    editListing_ = button(tr("Edit listing\u2026"), "galleryEditListing");
    removeListing_ = button(tr("Ask to remove"), "galleryRemoveListing");
    cancelListingRequest_ = button(tr("Cancel request"), "galleryCancelListingRequest");
    for (QPushButton* one : {editListing_, removeListing_, cancelListingRequest_}) {
        listingsColumn->addWidget(one);
    }
    tabs_->addTab(listingsPage, tr("My listings"));

    status_ = new QLabel;
    status_->setObjectName(QStringLiteral("connectStatus"));
    status_->setWordWrap(true);
    layout->addWidget(status_);
    auto* close = new QPushButton(tr("Close"));
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    layout->addWidget(close, 0, Qt::AlignRight);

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
    connect(differentEmail_, &QPushButton::clicked, this, [this] { showStep(false); });
    connect(email_, &QLineEdit::textChanged, this, [this] { refreshState(); });
    connect(code_, &QLineEdit::textChanged, this, [this] { refreshState(); });
    connect(file_, &QLineEdit::textChanged, this, [this] { invalidate(); });
    connect(check_, &QPushButton::clicked, this, &DeveloperDialog::prepare);
    connect(submit_, &QPushButton::clicked, this, [this] {
        status(tr("Checking \u2192 sending to Tandra Connect\u2026"));
        run(QJsonObject{{"op", "submit"}, {"prepared", preparedToken_}}, [this](const QJsonObject& reply) {
            currentSubmissionId_ = reply.value("id").toString();
            tabs_->setCurrentIndex(2);
            history();
        });
    });
    connect(listings_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        currentListing_ = item ? item->data(Qt::UserRole).toJsonObject() : QJsonObject();
        refreshState();
    });
    connect(submissions_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        currentSubmissionId_ = item ? item->data(Qt::UserRole).toJsonObject().value("id").toString() : QString();
        refreshState();
    });
    auto* refresh = new QTimer(this);
    refresh->setInterval(30000);
    connect(refresh, &QTimer::timeout, this, [this] {
        if (signedIn_ && !busy_ && tabs_->currentIndex() == 2) {
            history();
        }
    });
    refresh->start();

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

DeveloperDialog::~DeveloperDialog() {
    if (!preparedToken_.isEmpty() && services_.offThread && services_.request) {
        auto request = services_.request;
        const QJsonObject discard{{"op", "discard"}, {"prepared", preparedToken_}};
        // The application is the context, so the discard finishes after the dialog is gone.
        services_.offThread(QCoreApplication::instance(), [request, discard] { return request(discard); },
                            [](const QJsonObject&) {});
    }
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

void DeveloperDialog::refreshState() {
    const bool idle = !busy_;
    const bool email = emailValid();
    const qint64 left = codeWaitLeft();
    const bool waited = left <= 0;
    const qint64 secs = (left + 999) / 1000;
    sendCode_->setEnabled(!signedIn_ && idle && !codeSent_ && email && waited);
    sendCode_->setText(waited ? tr("Send code") : tr("Send code (%1 s)").arg(secs));
    sendCode_->setDefault(!signedIn_ && !codeSent_);
    int position = 0;
    QString codeText = code_->text();
    const bool codeAcceptable = code_->validator()->validate(codeText, position) == QValidator::Acceptable;
    verify_->setEnabled(!signedIn_ && idle && codeSent_ && email && codeAcceptable);
    verify_->setDefault(!signedIn_ && codeSent_);
    resend_->setEnabled(!signedIn_ && idle && codeSent_ && email && waited);
    resend_->setText(waited ? tr("Resend code") : tr("Resend code (%1 s)").arg(secs));
    differentEmail_->setEnabled(idle);
    check_->setEnabled(signedIn_ && idle && !file_->text().isEmpty());
    submit_->setEnabled(signedIn_ && idle && !agreementPending_ && !preparedToken_.isEmpty() &&
                        !publisherName_.isEmpty());
    submit_->setToolTip(signedIn_ && publisherName_.isEmpty()
                            ? tr("Add the name you publish under in Account and save your profile first.")
                            : QString());
    const QJsonArray requests = currentListing_.value("requests").toArray();
    const bool removalAsked = std::any_of(requests.begin(), requests.end(), [](const QJsonValue& one) {
        return one.toObject().value("kind").toString() == QLatin1String("remove");
    });
    const bool listing = signedIn_ && idle && !currentListing_.isEmpty();
    editListing_->setEnabled(listing && !removalAsked);
    removeListing_->setEnabled(listing && !removalAsked);
    cancelListingRequest_->setEnabled(listing && !requests.isEmpty());
}

void DeveloperDialog::showStep(bool sent) {
    codeSent_ = sent;
    if (!sent) {
        code_->clear();
    }
    email_->setReadOnly(sent);
    sendCode_->setVisible(!sent);
    code_->setVisible(sent);
    verify_->setVisible(sent);
    resend_->setVisible(sent);
    differentEmail_->setVisible(sent);
    refreshState();
}

void DeveloperDialog::setSignedIn(bool on) {
    signedIn_ = on;
    if (!on) {
        publisherName_.clear();
    }
    showStep(false);
    for (int tab = 1; tab < tabs_->count(); ++tab) {
        tabs_->setTabEnabled(tab, on);
    }
    if (!on) {
        invalidate();
        submissions_->clear();
        listings_->clear();
        currentListing_ = {};
        currentSubmissionId_.clear();
    }
    refreshState();
}

void DeveloperDialog::sendCode() {
    QPushButton* step = codeSent_ ? resend_ : sendCode_;
    if (!step->isEnabled()) {
        return;
    }
    run(QJsonObject{{"op", "sign_in"}, {"email", email_->text().trimmed()}}, [this](const QJsonObject&) {
        codeDeadline_ = services_.now() + 30000;
        codeTimer_->start();
        showStep(true);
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

void DeveloperDialog::account() {
    run(QJsonObject{{"op", "me"}}, [this](const QJsonObject& reply) {
        const QJsonObject who = reply.value("account").isObject() ? reply.value("account").toObject() : reply;
        publisherName_ = who.value("display_name").toString().trimmed();
        refreshState();
    });
}

void DeveloperDialog::history() {
    if (!signedIn_) {
        return;
    }
    const QString captured = currentSubmissionId_;
    run(QJsonObject{{"op", "submissions"}}, [this, captured](const QJsonObject& reply) {
        submissions_->clear();
        for (const QJsonValue& value : reply.value("submissions").toArray()) {
            const QJsonObject record = value.toObject();
            auto* item = new QListWidgetItem(QStringLiteral("%1 \u00B7 %2 \u00B7 %3")
                                                 .arg(record.value("status").toString(),
                                                      record.value("version").toString(),
                                                      record.value("name").isString()
                                                          ? record.value("name").toString()
                                                          : record.value("file_name").toString()),
                                             submissions_);
            item->setData(Qt::UserRole, record);
            if (record.value("id").toString() == captured) {
                submissions_->setCurrentItem(item);
            }
        }
    });
}

void DeveloperDialog::prepare() {
    const QString path = file_->text();
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("tandratheme")) {
        // A theme goes with its design report, which the theme check makes.
        status(tr("Checking themes for the gallery isn't available yet."));
        return;
    }
    invalidate();
    const QString category = suffix == QLatin1String("tandraplugin")   ? QStringLiteral("plugins")
                             : suffix == QLatin1String("tandrapreset") ? QStringLiteral("presets")
                                                                        : QStringLiteral("themes");
    run(QJsonObject{{"op", "prepare"}, {"path", path}, {"category", category}, {"version", QString()},
                    {"notes", QString()}, {"listed_id", QString()}},
        [this](const QJsonObject& reply) {
            preparedToken_ = reply.value("passed").toBool() ? reply.value("prepared").toString() : QString();
            if (preparedToken_.isEmpty()) {
                status(tr("Fix the issues above, then check the file again."));
            } else if (publisherName_.isEmpty()) {
                status(tr("Local checks passed. Add the name you publish under in Account and save your profile, "
                          "then submit."));
            } else {
                status(tr("Local checks passed. Warnings go to the reviewer. Ready to submit."));
            }
            refreshState();
        });
}

void DeveloperDialog::invalidate() {
    if (!preparedToken_.isEmpty() && services_.offThread) {
        auto request = services_.request;
        const QJsonObject discard{{"op", "discard"}, {"prepared", preparedToken_}};
        services_.offThread(QCoreApplication::instance(), [request, discard] { return request(discard); },
                            [](const QJsonObject&) {});
        preparedToken_.clear();
    }
    refreshState();
}

}  // namespace tandra
