#pragma once
// The developer's window onto Tandra Connect: signing in with an e-mail code, the account, and
// checking, submitting and following files for the gallery. It talks to nothing itself: every
// operation is one JSON request to the request function its opener gives, run one at a time off
// the GUI thread; every change of state ends in `refreshState`, the one place that enables its
// controls.

#include <QDialog>
#include <QJsonObject>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTimer;

namespace tandra {

struct DeveloperServices {
    // One request to the publishing service; called on a worker thread only.
    std::function<QJsonObject(const QJsonObject&)> request;
    // Runs `job` off the GUI thread; `done` gets its answer on the GUI thread while `guard` lives.
    std::function<void(QObject* guard, std::function<QJsonObject()> job,
                       std::function<void(const QJsonObject&)> done)>
        offThread;
    // Milliseconds of a steady clock (the code wait counts down on it).
    std::function<qint64()> now;
};

class DeveloperDialog : public QDialog {
    Q_OBJECT

  public:
    DeveloperDialog(DeveloperServices services, const QString& path, QWidget* parent = nullptr);
    ~DeveloperDialog() override;

    // Starts one request unless one runs; a reply without "error" goes to `then`.
    void run(const QJsonObject& request, std::function<void(const QJsonObject&)> then);
    void refreshState();
    void setSignedIn(bool signedIn);
    void history();
    void invalidate();
    void sendCode();
    void verifyCode();
    // Asks the service to check, sign and stage the file; a passing check leaves a token to submit.
    void prepare();

    bool signedIn() const { return signedIn_; }
    bool busy() const { return busy_; }
    bool codeSent() const { return codeSent_; }
    const QString& preparedToken() const { return preparedToken_; }

  private:
    void finishRequest(const QString& op, const QJsonObject& reply,
                       const std::function<void(const QJsonObject&)>& then);
    void showStep(bool codeSent);
    void account();
    void status(const QString& text);
    bool emailValid() const;
    qint64 codeWaitLeft() const;

    DeveloperServices services_;
    bool signedIn_ = false;
    bool busy_ = false;
    bool agreementPending_ = true;
    bool codeSent_ = false;
    qint64 codeDeadline_ = 0;  // on the services' clock; 0: expired
    QString agreementVersion_;
    QString preparedToken_;
    QString publisherName_;
    QString currentSubmissionId_;
    QJsonObject currentListing_;

    QTabWidget* tabs_ = nullptr;
    QLabel* status_ = nullptr;
    QLineEdit* email_ = nullptr;
    QLineEdit* code_ = nullptr;
    QPushButton* sendCode_ = nullptr;
    QPushButton* verify_ = nullptr;
    QPushButton* resend_ = nullptr;
    QPushButton* differentEmail_ = nullptr;
    QLineEdit* file_ = nullptr;
    QPushButton* check_ = nullptr;
    QPushButton* submit_ = nullptr;
    QListWidget* submissions_ = nullptr;
    QListWidget* listings_ = nullptr;
    QPushButton* editListing_ = nullptr;
    QPushButton* removeListing_ = nullptr;
    QPushButton* cancelListingRequest_ = nullptr;
    QTimer* codeTimer_ = nullptr;
};

}  // namespace tandra
