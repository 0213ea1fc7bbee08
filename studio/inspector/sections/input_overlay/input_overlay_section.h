#pragma once
// The settings of an input overlay source ("tandra.input_overlay"): a preset's layout file and
// its picture, a line on what the layout shows, which game pad it follows and how the mouse dot
// moves, and what the system must allow before input from other programs can be seen.

#include <QString>
#include <QWidget>

#include <functional>

class QComboBox;
class QFormLayout;
class QLabel;
class QPushButton;
class QSpinBox;
class QTimer;

namespace tandra {

class CoreClient;

class InputOverlaySection : public QWidget {
    Q_OBJECT

  public:
    InputOverlaySection(CoreClient& core, const QString& sourceId, QWidget* parent = nullptr);
    ~InputOverlaySection() override;

    void refresh();
    void chooseLayout();
    void chooseTexture();
    void updatePermissionNote();
    void fillGamepads();

    // What tests reach.
    QLabel* layoutLabel() const { return layout_; }
    QLabel* textureLabel() const { return texture_; }
    QLabel* caption() const { return caption_; }
    QComboBox* gamepadCombo() const { return gamepad_; }
    QSpinBox* sensitivitySpin() const { return sensitivity_; }
    QSpinBox* deadZoneSpin() const { return deadZone_; }
    QLabel* permissionNote() const { return note_; }
    QPushButton* allowButton() const { return allow_; }
    bool isRowShown(QWidget* field) const;

  private:
    QString storedText(const QString& key) const;
    void setProp(const QString& key, const QJsonObject& value, const QString& label);
    QWidget* fileRow(QLabel** label, const QString& tooltip, const std::function<void()>& run);
    void showFile(QLabel* label, const QString& path);

    CoreClient* core_;
    QString sourceId_;
    QFormLayout* form_ = nullptr;
    QLabel* layout_ = nullptr;
    QLabel* texture_ = nullptr;
    QLabel* caption_ = nullptr;
    QComboBox* gamepad_ = nullptr;
    QSpinBox* sensitivity_ = nullptr;
    QSpinBox* deadZone_ = nullptr;
    QLabel* note_ = nullptr;
    QPushButton* allow_ = nullptr;
    QTimer* poll_ = nullptr;
    bool showsKeys_ = false;
    bool showsMouse_ = false;
    bool showsGamepad_ = false;
};

}  // namespace tandra
