#include "window/live/account_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/core_jobs.h"
#include "theme/theme_manager.h"

namespace tandra {

AccountDialog::AccountDialog(account::Service service, QWidget* parent)
    : QDialog(parent), service_(std::move(service)) {
    setObjectName(QStringLiteral("AccountDialog"));
    setWindowTitle(tr("Sign in to Orbisk"));
    setMinimumWidth(380);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 22, 24, 20);
    layout->setSpacing(12);

    auto* title = new QLabel(tr("Sign in to Orbisk"));
    title->setTextFormat(Qt::PlainText);
    QFont font = title->font();
    if (const int size = ThemeManager::instance().number(QStringLiteral("font.size.title")); size > 0) {
        font.setPixelSize(size);
    }
    font.setWeight(QFont::DemiBold);
    title->setFont(font);
    layout->addWidget(title);

    pages_ = new QStackedWidget;
    auto* passwordPage = new QWidget;
    auto* passwordLayout = new QVBoxLayout(passwordPage);
    passwordLayout->setContentsMargins(0, 0, 0, 0);
    passwordLayout->setSpacing(8);
    auto* why = new QLabel(tr("To go live and see your channel here."));
    why->setObjectName(QStringLiteral("Muted"));
    why->setWordWrap(true);
    passwordLayout->addWidget(why);
    user_ = new QLineEdit;
    user_->setPlaceholderText(tr("Username or email"));
    user_->setAccessibleName(tr("Username or email"));
    passwordLayout->addWidget(user_);
    password_ = new QLineEdit;
    password_->setPlaceholderText(tr("Password"));
    password_->setAccessibleName(tr("Password"));
    password_->setEchoMode(QLineEdit::Password);
    passwordLayout->addWidget(password_);
    pages_->addWidget(passwordPage);

    auto* codePage = new QWidget;
    auto* codeLayout = new QVBoxLayout(codePage);
    codeLayout->setContentsMargins(0, 0, 0, 0);
    codeLayout->setSpacing(8);
    prompt_ = new QLabel(tr("Enter the 6-digit code from your authenticator app."));
    prompt_->setWordWrap(true);
    codeLayout->addWidget(prompt_);
    code_ = new QLineEdit;
    code_->setPlaceholderText(QStringLiteral("123456"));
    code_->setAccessibleName(tr("Code"));
    code_->setMaxLength(7);
    codeLayout->addWidget(code_);
    remember_ = new QCheckBox(tr("Remember this computer for 30 days"));
    remember_->setChecked(true);
    codeLayout->addWidget(remember_);
    link_ = new QPushButton(tr("Use a backup code instead"));
    link_->setObjectName(QStringLiteral("LinkButton"));
    link_->setCursor(Qt::PointingHandCursor);
    link_->setAutoDefault(false);
    codeLayout->addWidget(link_, 0, Qt::AlignLeft);
    pages_->addWidget(codePage);
    layout->addWidget(pages_);

    error_ = new QLabel;
    error_->setObjectName(QStringLiteral("ErrorText"));
    error_->setTextFormat(Qt::PlainText);
    error_->setWordWrap(true);
    error_->hide();
    layout->addWidget(error_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(tr("Cancel"));
    cancel->setAutoDefault(false);
    buttons->addWidget(cancel);
    submit_ = new QPushButton(tr("Sign in"));
    submit_->setProperty("variant", QStringLiteral("primary"));
    submit_->setDefault(true);
    buttons->addWidget(submit_);
    layout->addLayout(buttons);

    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(submit_, &QPushButton::clicked, this, [this] {
        if (pages_->currentIndex() == 0) {
            submitPassword();
        } else {
            submitCode();
        }
    });
    connect(link_, &QPushButton::clicked, this, &AccountDialog::toggleBackupCode);
    user_->setFocus();
}

int AccountDialog::page() const {
    return pages_->currentIndex();
}

void AccountDialog::setBusy(bool busy) {
    busy_ = busy;
    for (QWidget* control : std::initializer_list<QWidget*>{user_, password_, code_, remember_, link_, submit_}) {
        control->setEnabled(!busy);
    }
    submit_->setText(busy                          ? tr("Signing in…")
                     : pages_->currentIndex() == 1 ? tr("Verify")
                                                   : tr("Sign in"));
}

void AccountDialog::showError(const QString& text) {
    error_->setText(text);
    error_->setVisible(!text.isEmpty());
}

void AccountDialog::toggleBackupCode() {
    backup_ = !backup_;
    code_->clear();
    code_->setMaxLength(backup_ ? 32 : 7);
    code_->setPlaceholderText(backup_ ? QStringLiteral("XXXX-XXXX") : QStringLiteral("123456"));
    prompt_->setText(backup_ ? tr("Enter one of the backup codes you saved when you turned on "
                                  "two-step sign-in.")
                             : tr("Enter the 6-digit code from your authenticator app."));
    link_->setText(backup_ ? tr("Use your authenticator app instead") : tr("Use a backup code instead"));
    code_->setFocus();
}

void AccountDialog::submitPassword() {
    if (busy_) {
        return;
    }
    const QString username = user_->text().trimmed();
    const QString password = password_->text();
    if (username.isEmpty() || password.isEmpty()) {
        showError(tr("Enter your username or email, and your password."));
        return;
    }
    showError(QString());
    setBusy(true);
    auto signIn = service_.signIn;
    offThread(
        this, nullptr, [signIn, username, password] { return signIn(username, password); },
        [this](const QJsonObject& answer) { passwordAnswered(answer); });
}

void AccountDialog::passwordAnswered(const QJsonObject& answer) {
    setBusy(false);
    if (answer.value(QStringLiteral("done")).toBool()) {
        finish(answer);
        return;
    }
    if (answer.contains(QStringLiteral("second_factor"))) {
        const QJsonObject factor = answer.value(QStringLiteral("second_factor")).toObject();
        challenge_ = factor.value(QStringLiteral("challenge")).toString();
        password_->clear();
        if (!factor.value(QStringLiteral("totp")).toBool()) {
            // A passkey needs a browser: a backup code is the only way in here.
            backup_ = false;
            toggleBackupCode();
            prompt_->setText(tr("This account signs in with a passkey, which needs a browser. "
                                "Enter one of your backup codes to sign in here."));
            link_->hide();
        }
        pages_->setCurrentIndex(1);
        setBusy(false);
        code_->setFocus();
        return;
    }
    showError(answer.value(QStringLiteral("error")).toString());
    password_->clear();
    password_->setFocus();
}

void AccountDialog::submitCode() {
    if (busy_) {
        return;
    }
    QString code = code_->text().trimmed();
    if (!backup_) {
        code.remove(QRegularExpression(QStringLiteral("\\s")));
    }
    if (code.isEmpty() || (!backup_ && code.size() != 6)) {
        showError(backup_ ? tr("Enter one of your backup codes.") : tr("That code should be 6 digits."));
        return;
    }
    showError(QString());
    setBusy(true);
    auto verify = service_.verifyCode;
    const QString challenge = challenge_;
    const bool backup = backup_;
    const bool remember = remember_->isChecked();
    offThread(
        this, nullptr,
        [verify, challenge, code, backup, remember] { return verify(challenge, code, backup, remember); },
        [this](const QJsonObject& answer) { codeAnswered(answer); });
}

void AccountDialog::codeAnswered(const QJsonObject& answer) {
    setBusy(false);
    if (answer.value(QStringLiteral("done")).toBool()) {
        finish(answer);
        return;
    }
    showError(answer.value(QStringLiteral("error")).toString());
    code_->clear();
    code_->setFocus();
}

void AccountDialog::finish(const QJsonObject& answer) {
    username_ = answer.value(QStringLiteral("username")).toString();
    accept();
}

}  // namespace tandra
