#pragma once
// A channel's volume as text: the share of the fader's travel and the gain in decibels; a click
// opens an editor for a typed volume (see volume_text.h).

#include <QJsonValue>
#include <QWidget>

class QBoxLayout;
class QLabel;
class QLineEdit;

namespace tandra {

// The fader travel for a gain, 0…1000: 0 for silence (null) or a missing gain (undefined); any
// other value that is not a number counts as 0 dB.
int gainToTravel(const QJsonValue& gain);
// The fader's position for a gain in per cent of its travel, rounded half up: "50%" for −18 dB.
QString volumePercentText(const QJsonValue& gain);

class VolumeValue : public QWidget {
    Q_OBJECT

  public:
    // Orientation 1 puts the labels side by side, 2 stacks them.
    explicit VolumeValue(int orientation, QWidget* parent = nullptr);

    void setValue(const QJsonValue& gain);
    void setCaptionVisible(bool visible);
    QString valueText() const;
    QString captionText() const;
    bool editing() const;
    int widthFor(bool withCaption) const;

  signals:
    void typed(QJsonValue gainDb);

  protected:
    void mousePressEvent(QMouseEvent* event) override;

  private:
    void finish(bool accept);
    void refreshTooltip();

    QLabel* value_ = nullptr;
    QLabel* caption_ = nullptr;
    QLineEdit* editor_ = nullptr;
    QBoxLayout* box_ = nullptr;
    bool captionVisible_ = true;
};

}  // namespace tandra
