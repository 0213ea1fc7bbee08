#pragma once
// The Avatars window: each person's microphone paired with an avatar app (here or on another
// computer), what the app calls the mouth shapes, the lip-sync engine, quality and delay, and the
// tuning, with a live meter of what the microphone is heard as. Every change is saved as it is
// made (typing 250 ms after the last key, everything else at once); a pending save is written
// when the window is hidden or closed, so nothing typed is lost. It talks only to the core's
// avatar entries.

#include <QDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <array>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTimer;
class QWidget;

namespace tandra {

class MouthMeter;

// The core's answer read as an object or an array; a null text reads as empty and is not freed.
QJsonObject objectFromCoreText(char* text);
QJsonArray arrayFromCoreText(char* text);
// Sends the object to the core's avatar settings; the new settings view or {"error"}.
QJsonObject sendAvatarSettings(const QJsonObject& change);

class AvatarsDialog : public QDialog {
    Q_OBJECT

  public:
    explicit AvatarsDialog(QWidget* parent = nullptr);
    ~AvatarsDialog() override;

    static bool featureEnabled();
    static bool setFeatureEnabled(bool on, QString* error);

    // The pairings as the window holds them, and whether a save waits for its timer.
    QJsonArray pairings() const { return pairings_; }
    bool savePending() const;

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void load();
    void rebuildList();
    void showPairing(int row);
    void commitForm();
    void save();
    void addPairing();
    void removePairing();
    void pollState();
    void edited();
    QString sourceName(const QString& id) const;
    QDoubleSpinBox* makeDoubleSpin(double minimum, double maximum, double step,
                                   const QString& suffix, int decimals);

    QJsonObject settings_;
    QJsonArray pairings_;
    int current_ = -1;
    bool loading_ = false;

    QListWidget* list_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* remove_ = nullptr;
    QLabel* empty_ = nullptr;
    QWidget* editor_ = nullptr;
    QLineEdit* name_ = nullptr;
    QComboBox* voice_ = nullptr;
    QLineEdit* host_ = nullptr;
    QSpinBox* port_ = nullptr;
    QComboBox* names_ = nullptr;
    QWidget* customRow_ = nullptr;
    std::array<QLineEdit*, 5> custom_{};
    QComboBox* engine_ = nullptr;
    QComboBox* quality_ = nullptr;
    QSpinBox* delay_ = nullptr;
    QCheckBox* followMute_ = nullptr;
    QDoubleSpinBox* gain_ = nullptr;
    QDoubleSpinBox* voiceScale_ = nullptr;
    QDoubleSpinBox* gate_ = nullptr;
    QSpinBox* attack_ = nullptr;
    QDoubleSpinBox* range_ = nullptr;
    QSpinBox* release_ = nullptr;
    QSpinBox* hold_ = nullptr;
    QDoubleSpinBox* boost_ = nullptr;
    QSpinBox* blend_ = nullptr;
    QSpinBox* anticipation_ = nullptr;
    QComboBox* energy_ = nullptr;
    QDoubleSpinBox* openness_ = nullptr;
    QDoubleSpinBox* bleed_ = nullptr;
    MouthMeter* meter_ = nullptr;
    QLabel* state_ = nullptr;
    QLabel* saveLabel_ = nullptr;
    QTimer* saveTimer_ = nullptr;
    QTimer* pollTimer_ = nullptr;
};

}  // namespace tandra
