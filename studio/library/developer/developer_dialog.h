#pragma once
// The developer's window onto Tandra Connect: signing in with an e-mail code, the account and its
// creator page, the developer agreement, checking, submitting and following files for the
// gallery, and the live listings. It talks to nothing itself: every operation is one JSON request
// to the request function its opener gives, run one at a time off the GUI thread; every change of
// state ends in `refreshState`, the one place that enables its controls.

#include <QDialog>
#include <QJsonObject>
#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTextBrowser;
class QTextEdit;
class QTimer;
class QWidget;

namespace tandra {

namespace developer {
class ReportBrowser;
class SubmissionList;
}  // namespace developer

struct DeveloperServices {
    // One request to the publishing service; called on worker threads only.
    std::function<QJsonObject(const QJsonObject&)> request;
    // The check of a theme bundle before it is offered: {"ok": false, "error"} or its design
    // report with "sha256"; called on the GUI thread.
    std::function<QJsonObject(const QString&)> checkTheme;
    // Runs `job` off the GUI thread; `done` gets its answer on the GUI thread while `guard` lives.
    std::function<void(QObject* guard, std::function<QJsonObject()> job,
                       std::function<void(const QJsonObject&)> done)>
        offThread;
    // Milliseconds of a steady clock (the code wait counts down on it).
    std::function<qint64()> now;
    // Shows a modal dialog (the editor, the removal question) and answers its result; the
    // dialog's own exec when empty.
    std::function<int(QDialog&)> exec;
    // An open-file choice (caption, filter); empty when cancelled. The system's file dialog when
    // empty.
    std::function<QString(QWidget* parent, const QString& caption, const QString& filter)> chooseFile;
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
    void listings();
    void invalidate();
    void fitCurrentTab();

    void sendCode();
    void verifyCode();
    void account();
    void agreement();
    void saveProfile();
    void chooseProfileArt(const QString& kind);
    void removeProfileArt(const QString& kind);
    int aboutLength() const;

    // Asks the service to check, sign and stage the file; a passing check leaves a token to submit.
    void prepare();
    void submit();
    void withdraw();
    void normalizeVersionField();
    void showSubmission(const QJsonObject& submission);

    void editListing();
    void removeListing();
    void cancelListingRequest();
    void editSubmissionDetails();

    bool signedIn() const { return signedIn_; }
    bool busy() const { return busy_; }
    bool codeSent() const { return codeSent_; }
    bool agreementPending() const { return agreementPending_; }
    const QString& preparedToken() const { return preparedToken_; }
    const QString& publisherName() const { return publisherName_; }
    const QString& currentSubmissionId() const { return currentSubmissionId_; }
    const QJsonObject& currentListing() const { return currentListing_; }

  private:
    void buildAccountTab(QWidget* page);
    void buildSubmitTab(QWidget* page);
    void buildSubmissionsTab(QWidget* page);
    void buildListingsTab(QWidget* page);
    void connectControls();

    void finishRequest(const QString& op, const QJsonObject& reply,
                       const std::function<void(const QJsonObject&)>& then);
    void setCodeStep(bool codeSent);
    void useDifferentEmail();
    void applyAccount(const QJsonObject& reply);
    void applyAgreement(const QJsonObject& reply);
    void setProfileArt(const QJsonObject& art);
    void updateAboutCount();
    QString signedInMessage() const;
    void signOut();
    void pickCategoryForFile();
    void chooseFile();
    void applyPrepared(const QJsonObject& reply);
    void fillSubmissions(const QString& captured, const QJsonObject& reply);
    void submissionChanged(QListWidgetItem* item);
    void fetchSubmission();
    void setDeveloperKey(const QString& fingerprint);
    void fillListings(const QString& kept, const QJsonObject& reply);
    void listingChanged(QListWidgetItem* item);
    void status(const QString& text);
    bool emailValid() const;
    qint64 codeWaitLeft() const;
    int execDialog(QDialog& dialog);
    QString releasedToken();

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
    QJsonObject currentSubmission_;
    QJsonObject currentListing_;
    QJsonObject profileArt_;

    QTabWidget* tabs_ = nullptr;
    QLabel* status_ = nullptr;
    // Account: signing in.
    QWidget* signInPanel_ = nullptr;
    QLabel* stepTitle_ = nullptr;
    QLineEdit* email_ = nullptr;
    QWidget* codeRow_ = nullptr;
    QLineEdit* code_ = nullptr;
    QPushButton* sendCode_ = nullptr;
    QPushButton* verify_ = nullptr;
    QPushButton* resend_ = nullptr;
    QPushButton* differentEmail_ = nullptr;
    // Account: the signed-in account.
    QWidget* accountPanel_ = nullptr;
    QLabel* accountEmail_ = nullptr;
    QLineEdit* displayName_ = nullptr;
    QLineEdit* website_ = nullptr;
    QPlainTextEdit* about_ = nullptr;
    QLabel* aboutCount_ = nullptr;
    QPushButton* saveProfile_ = nullptr;
    QPushButton* refreshAccount_ = nullptr;
    QPushButton* signOut_ = nullptr;
    QLabel* logoStatus_ = nullptr;
    QLabel* bannerStatus_ = nullptr;
    QPushButton* chooseLogo_ = nullptr;
    QPushButton* chooseBanner_ = nullptr;
    QPushButton* removeLogo_ = nullptr;
    QPushButton* removeBanner_ = nullptr;
    QLabel* fingerprint_ = nullptr;
    QTextBrowser* agreementView_ = nullptr;
    QPushButton* viewAgreement_ = nullptr;
    QCheckBox* agreementRead_ = nullptr;
    QPushButton* acceptAgreement_ = nullptr;
    QPushButton* continueSubmit_ = nullptr;
    // Submit.
    QLineEdit* file_ = nullptr;
    QPushButton* chooseFile_ = nullptr;
    QComboBox* category_ = nullptr;
    QLineEdit* version_ = nullptr;
    QComboBox* listedId_ = nullptr;
    QTextEdit* notes_ = nullptr;
    QPushButton* check_ = nullptr;
    QPushButton* submit_ = nullptr;
    developer::ReportBrowser* localReport_ = nullptr;
    // My submissions.
    QPushButton* refreshSubmissions_ = nullptr;
    QPushButton* editDetails_ = nullptr;
    QPushButton* withdraw_ = nullptr;
    developer::SubmissionList* submissions_ = nullptr;
    QLabel* submissionStatus_ = nullptr;
    developer::ReportBrowser* submissionDetails_ = nullptr;
    // My listings.
    QPushButton* refreshListings_ = nullptr;
    QPushButton* editListing_ = nullptr;
    QPushButton* removeListing_ = nullptr;
    QPushButton* cancelListingRequest_ = nullptr;
    developer::SubmissionList* listings_ = nullptr;
    developer::ReportBrowser* listingDetails_ = nullptr;

    QTimer* codeTimer_ = nullptr;
};

}  // namespace tandra
