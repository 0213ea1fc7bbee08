#pragma once
// Signing a new or saved platform destination in: Twitch by device code, Kick and YouTube on the
// platform's own page in the browser. The core keeps the tokens (and a handed-over stream key) in
// the destination's credential slots. When the form closes, a sign-in still running is cancelled,
// and what a sign-in gained for a new destination that is not saved as that platform is deleted
// again, also when that sign-in only ends after the form closed.

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tandra {

class PlatformSignIn : public QObject {
    Q_OBJECT

  public:
    struct Row {
        QPushButton* button = nullptr;
        QLabel* note = nullptr;
        // Twitch's device code.
        QLabel* code = nullptr;
    };
    // What one platform's sign-in reached.
    struct State {
        bool busy = false;
        bool signedIn = false;
        bool keyKept = false;
    };
    // Shared with the sign-in's own thread: whether it gained anything, and whether the form
    // gave it up (closed without saving it).
    struct Claim;

    PlatformSignIn(const QString& destinationId, QObject* parent = nullptr);
    ~PlatformSignIn() override;

    // The form edits a saved destination rather than a new one.
    void setDestinationId(const QString& id) { destinationId_ = id; }
    // Buttons without the core's entry are disabled with a tool tip that says so.
    void setRows(const Row& twitch, const Row& kick, const Row& youtube);
    void setKeyEdit(QLineEdit* keyEdit) { keyEdit_ = keyEdit; }
    void setServerCombo(QComboBox* servers) { servers_ = servers; }
    // How the form shows or hides the row of Twitch's device code; without it the code label
    // itself is shown or hidden.
    void setCodeShown(std::function<void(bool)> show) { showCode_ = std::move(show); }
    // YouTube: whether the server field follows the sign-in ("studio" mode), and how it is set.
    void setYoutubeServer(std::function<bool()> studioMode, std::function<void(const QString&)> setServer);

    void signInTwitch();
    void signInKick();
    void signInYoutube();
    // The form closes: `adding` a new destination, `savedAs` the platform it was saved as
    // (empty when it was not saved).
    void close(bool adding, const QString& savedAs);

    State twitch() const { return twitch_; }
    State kick() const { return kick_; }
    State youtube() const { return youtube_; }
    // The YouTube server handed over by the sign-in, kept for the studio mode.
    QString studioServer() const { return studioServer_; }

  signals:
    // A platform's sign-in ended well ("twitch", "kick" or "youtube"), after the form was updated.
    void signedIn(const QString& platform);

  private:
    void twitchStarted(const QJsonObject& answer);
    void twitchFinished(const QJsonObject& answer);
    void kickFinished(const QJsonObject& answer);
    void youtubeFinished(const QJsonObject& answer);
    void showTwitchCode(bool shown);

    QString destinationId_;
    Row twitchRow_;
    Row kickRow_;
    Row youtubeRow_;
    QLineEdit* keyEdit_ = nullptr;
    QComboBox* servers_ = nullptr;
    std::function<bool()> youtubeStudioMode_;
    std::function<void(const QString&)> setYoutubeServer_;
    std::function<void(bool)> showCode_;
    State twitch_;
    State kick_;
    State youtube_;
    QString studioServer_;
    std::shared_ptr<Claim> twitchClaim_;
    std::shared_ptr<Claim> kickClaim_;
    std::shared_ptr<Claim> youtubeClaim_;
    bool closed_ = false;
};

}  // namespace tandra
