#pragma once
// The editor of a source's fill: its plain colour, or a linear, radial or conic gradient through
// two to eight colours at an angle; the colours saved as a gradient or taken from the library.

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>

class QComboBox;
class QHBoxLayout;
class QSpinBox;
class QToolButton;

namespace tandra {

class ColorSwatch;
class CoreClient;

class FillEditor : public QWidget {
    Q_OBJECT

  public:
    FillEditor(CoreClient* core, const QString& sourceId, QWidget* parent = nullptr);
    ~FillEditor() override;

    void refresh();
    // The stored gradient ("v" of "fill"); empty for a plain colour.
    QJsonObject fill() const;
    QList<QColor> colors() const;
    void writeFill(const QString& kind, const QList<QColor>& colors, int angle,
                   const QString& label, const QString& coalesce);

    QComboBox* kindCombo() const { return kind_; }
    QWidget* gradientBox() const { return gradient_; }
    QWidget* angleRow() const { return angleRow_; }
    QSpinBox* angleSpin() const { return angle_; }
    QToolButton* addButton() const { return add_; }
    QToolButton* saveButton() const { return save_; }
    QToolButton* libraryButton() const { return library_; }
    QList<ColorSwatch*> swatches() const;

    void setKind();
    void changeColor(int k);
    void removeColor(int k);
    void addColor();
    void setAngle(int angle);
    void openLibrary();
    void savePreset();

  private:
    QString storedKind() const;

    CoreClient* core_;
    QString sourceId_;
    QComboBox* kind_ = nullptr;
    QWidget* gradient_ = nullptr;
    QHBoxLayout* row_ = nullptr;
    QToolButton* add_ = nullptr;
    QSpinBox* angle_ = nullptr;
    QWidget* angleRow_ = nullptr;
    QToolButton* save_ = nullptr;
    QToolButton* library_ = nullptr;
};

}  // namespace tandra
