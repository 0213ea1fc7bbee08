#pragma once
// The window in which a streaming platform is added as a destination, or a saved one edited: the
// catalogue's platforms with a search on the left, the destination's form on the right (canvas,
// ingest, encode and audio, server and stream key, the platform's own fields, sign-in, YouTube's
// broadcast choices, the name), the Orbisk offer across the top. Secrets go to the core's
// credential slots of the destination, last, only when every check passed; what a new
// destination's form wrote there is deleted again when it closes without being saved.

#include <QDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSlider;
class QSpinBox;
class QToolButton;

namespace tandra {

namespace orbisk {
class Spotlight;
}
class FormRows;
class PlatformSignIn;

class PlatformsDialog : public QDialog {
    Q_OBJECT

  public:
    PlatformsDialog(const QJsonObject& mainCanvas, QWidget* parent = nullptr,
                    const QJsonObject& verticalCanvas = {});
    ~PlatformsDialog() override;

    // The dialog on a saved record (on the heap; the caller runs and deletes it).
    static PlatformsDialog* openEditor(const QJsonObject& record, const QJsonObject& mainCanvas,
                                       QWidget* parent = nullptr, const QJsonObject& verticalCanvas = {});

    // The streaming service's handle, and how to sign in to it (returns the new handle).
    void setOrbiskAccount(const QString& handle, std::function<QString()> connect);
    // The saved record, after the dialog was accepted.
    QJsonObject savedRecord() const { return result_; }
    QString destinationId() const { return destinationId_; }

    void setAdvancedOpen(bool open);
    void selectPlatform(int index);
    void save();
    void done(int r) override;

    // The Rumble address a Live Stream API URL starts with.
    static QString rumbleApiPrefix();

  protected:
    bool event(QEvent* event) override;

  private:
    friend class PlatformsDialogProbe;

    void buildForm();
    void wire();
    void searchPlatforms(const QString& text);
    void probeEncoders();
    void fillFromSaved();
    void applyYoutubeMode();
    QJsonObject currentEntry() const;
    QJsonObject shownEntry() const;
    QString currentIngestId() const;
    QString serverText() const;
    void setServerText(const QString& text);
    bool isOwnKeyMode() const;
    bool youtubeModeOffered() const;
    void setRowVisible(QWidget* field, bool visible);
    QByteArray encodeOverrideJson() const;
    void fillResolutionChoices();
    void updateBitrateAdvice();
    void updateAudioNote();
    QJsonObject adviceFor(const QByteArray& overrideText) const;
    // Writes one secret of the destination and remembers it was written; empty on success.
    QString keepSecret(const QString& slot, const QString& value);
    void forgetWrittenSecrets();

    QJsonObject editRecord_;
    orbisk::Spotlight* spotlight_ = nullptr;
    std::function<QString()> connectOrbisk_;
    QJsonArray mainPlatforms_;
    QJsonArray verticalPlatforms_;
    bool hasVertical_ = false;
    int platformIndex_ = -1;
    QComboBox* sendsCombo_ = nullptr;
    QLabel* sendsNote_ = nullptr;
    QCheckBox* overrideCheck_ = nullptr;
    QComboBox* resolutionCombo_ = nullptr;
    QComboBox* fpsCombo_ = nullptr;
    QLabel* encodeNote_ = nullptr;
    QComboBox* audioCombo_ = nullptr;
    QLabel* audioNote_ = nullptr;
    bool isTwitch_ = false;
    QComboBox* ingestCombo_ = nullptr;
    QLabel* ingestNote_ = nullptr;
    QToolButton* advancedButton_ = nullptr;
    QWidget* bitrateRow_ = nullptr;
    QComboBox* bitrateCombo_ = nullptr;
    QSlider* bitrateSlider_ = nullptr;
    QSpinBox* bitrateSpin_ = nullptr;
    QLabel* bitrateNote_ = nullptr;
    QComboBox* encoderCombo_ = nullptr;
    QLabel* encoderNote_ = nullptr;
    int customKbps_ = 0;
    int mainWidth_ = 1920;
    int mainHeight_ = 1080;
    int mainFps_ = 60;
    int verticalWidth_ = 1080;
    int verticalHeight_ = 1920;
    int verticalFps_ = 30;
    QJsonObject result_;
    QLineEdit* searchEdit_ = nullptr;
    QListWidget* platformList_ = nullptr;
    QLabel* titleLabel_ = nullptr;
    QLabel* getsLabel_ = nullptr;
    QLabel* platformNote_ = nullptr;
    QComboBox* serverCombo_ = nullptr;
    QLineEdit* keyEdit_ = nullptr;
    QLabel* keyNote_ = nullptr;
    QLabel* keyringNote_ = nullptr;  // keys kept only until the studio closes: said where it is typed
    QLineEdit* nameEdit_ = nullptr;
    QLineEdit* owncastUrlEdit_ = nullptr;
    QLineEdit* owncastTokenEdit_ = nullptr;
    QLabel* owncastNote_ = nullptr;
    QLineEdit* rumbleApiEdit_ = nullptr;
    QLabel* rumbleNote_ = nullptr;
    QPushButton* kickButton_ = nullptr;
    QLabel* kickNote_ = nullptr;
    QPushButton* twitchButton_ = nullptr;
    QLabel* twitchCode_ = nullptr;
    QLabel* twitchNote_ = nullptr;
    QPushButton* youtubeButton_ = nullptr;
    QLabel* youtubeNote_ = nullptr;
    QComboBox* visibilityCombo_ = nullptr;
    QComboBox* youtubeModeCombo_ = nullptr;
    QLabel* youtubeModeNote_ = nullptr;
    QString studioServer_;
    QString ownServer_;
    QString youtubeMode_ = QStringLiteral("studio");
    bool ownKeyKept_ = false;
    QString destinationId_;
    QFormLayout* form_ = nullptr;
    // Which of the form's rows show (a hidden one is out of the form).
    std::unique_ptr<FormRows> formRows_;
    QLabel* statusLabel_ = nullptr;
    QPushButton* addButton_ = nullptr;
    PlatformSignIn* signIn_ = nullptr;
    // The slots this form wrote for a new destination, to delete when it is not saved.
    QStringList writtenSlots_;
};

}  // namespace tandra
