#pragma once
// The settings of a blur box source ("tandra.blur_box"): which blur, how strong, feathered edges,
// a tint, brightness and its own opacity. A slider held down edits live and settles on release.

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

#include "widgets/color_swatch.h"

class QComboBox;
class QFormLayout;
class QHBoxLayout;
class QLabel;
class QSlider;
class QSpinBox;

namespace tandra {

class CoreClient;

class BlurBoxSection : public QWidget {
    Q_OBJECT

  public:
    struct SliderRow {
        QString key{};
        double scale = 1;
        double fallback = 0;
        std::function<QString(int)> format{};
        QSlider* slider = nullptr;
        QLabel* label = nullptr;
        QHBoxLayout* row = nullptr;
    };

    BlurBoxSection(CoreClient& core, const QString& sourceId, QWidget* parent = nullptr);
    ~BlurBoxSection() override;

    void refresh();
    void setProp(const QString& key, const QJsonObject& value, const QString& label, bool live);

    // What tests reach.
    QComboBox* kindCombo() const { return kind_; }
    QSpinBox* angleSpin() const { return angle_; }
    const QList<SliderRow>& sliders() const { return sliders_; }
    const SliderRow* slider(const QString& key) const;
    ColorSwatch* tintSwatch() const { return swatch_; }
    bool rowShown(QWidget* field) const;

  private:
    void addSliderRow(const QString& key, const QString& label, int low, int high, double scale,
                      double fallback, std::function<QString(int)> format, const QString& tip);
    void chooseTint();
    QJsonObject storedValues() const;
    double storedNumber(const QString& key, double fallback) const;
    QString storedText(const QString& key, const QString& fallback) const;

    CoreClient* core_;
    QString sourceId_;
    QFormLayout* form_ = nullptr;
    QComboBox* kind_ = nullptr;
    QSpinBox* angle_ = nullptr;
    QPointer<ColorSwatch> swatch_;
    QColor shownTint_;
    QWidget* tintRow_ = nullptr;
    QList<SliderRow> sliders_;
    bool settle_ = false;
};

}  // namespace tandra
