#pragma once
// Signing in to the Orbisk account: a username or email and a password, then, when the account
// uses two-step sign-in, a six-digit authenticator code or one of its backup codes. Each step is
// one request to the account, run off the GUI thread; its answer decides the next page. Run it
// modally; accepted, it holds the signed-in username.

#include <QDialog>
#include <QJsonObject>
#include <QString>

#include "window/live/account_service.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace tandra {

class AccountDialog : public QDialog {
    Q_OBJECT

  public:
    explicit AccountDialog(account::Service service, QWidget* parent = nullptr);

    // The signed-in username once accepted; empty until then.
    QString username() const { return username_; }

    void submitPassword();
    void submitCode();
    void toggleBackupCode();

    // For tests.
    bool busy() const { return busy_; }
    bool backupMode() const { return backup_; }
    int page() const;
    QLabel* errorLabel() const { return error_; }
    QLabel* promptLabel() const { return prompt_; }
    QPushButton* submitButton() const { return submit_; }
    QPushButton* linkButton() const { return link_; }
    QLineEdit* usernameField() const { return user_; }
    QLineEdit* passwordField() const { return password_; }
    QLineEdit* codeField() const { return code_; }

  private:
    void setBusy(bool busy);
    void showError(const QString& text);
    void passwordAnswered(const QJsonObject& answer);
    void codeAnswered(const QJsonObject& answer);
    void finish(const QJsonObject& answer);

    account::Service service_;
    QString username_;
    QString challenge_;
    bool backup_ = false;
    bool busy_ = false;
    QStackedWidget* pages_ = nullptr;
    QLineEdit* user_ = nullptr;
    QLineEdit* password_ = nullptr;
    QLabel* prompt_ = nullptr;
    QLineEdit* code_ = nullptr;
    QCheckBox* remember_ = nullptr;
    QPushButton* link_ = nullptr;
    QLabel* error_ = nullptr;
    QPushButton* submit_ = nullptr;
};

}  // namespace tandra
