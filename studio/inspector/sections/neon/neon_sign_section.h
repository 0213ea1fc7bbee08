#pragma once
// A text, timer or picture layer as a neon sign: each letter (or bright region of a picture) a
// glass tube with a glow that flickers on its own, ignites and powers down one by one, and takes
// its colours from the source's own, one colour, light-ups, a palette cycle or a holiday. Slider
// drags go out live and settle on release; every other change is one undoable edit.

#include <QColor>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QComboBox;
class QFormLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;

namespace tandra {

class ColorSwatch;
class CoreClient;
class WrapCheckBox;

class NeonSignSection : public QWidget {
    Q_OBJECT

  public:
    NeonSignSection(CoreClient* core, const QString& sourceId, QWidget* parent = nullptr);
    ~NeonSignSection() override;

    void refresh();

    // What tests reach.
    WrapCheckBox* lookCheck() const { return look_; }
    QSlider* slider(const QString& key) const;
    QLabel* sliderText(const QString& key) const;
    QSpinBox* seedSpin() const { return seed_; }
    QComboBox* orderCombo() const { return order_; }
    QComboBox* lettersCombo() const { return letters_; }
    QComboBox* colorsCombo() const { return colors_; }
    QComboBox* paletteCombo() const { return palette_; }
    QComboBox* lightUpCombo() const { return lightUps_; }
    QPushButton* palettesButton() const { return palettes_; }
    QComboBox* holidayCombo() const { return holiday_; }
    WrapCheckBox* byDateCheck() const { return byDate_; }
    QPushButton* igniteButton() const { return ignite_; }
    QPushButton* powerDownButton() const { return powerDown_; }
    QWidget* colorRow(const QString& key) const;
    ColorSwatch* colorSwatch(const QString& key) const;
    QLabel* caption() const { return caption_; }
    // Whether the row of that control shows (after the last refresh).
    bool isRowShown(QWidget* field) const;
    QWidget* sliderRow(const QString& key) const;
    QWidget* playRow() const { return playRow_; }

    void pickColor(const QString& key, const QString& label, const QColor& fallback);
    void openPalettes();
    // The built-in palettes, then the collection's own (each with its strip), selecting
    // `current`; a stored palette that is gone shows as "(deleted palette)".
    void fillPalettes(QComboBox* box, const QString& current, const QString& firstValue,
                      const QString& firstText);

  private:
    struct SliderRow {
        QString key;
        double perPosition = 1;
        double fallback = 0;
        std::function<QString(int)> format;
        QSlider* slider = nullptr;
        QLabel* text = nullptr;
        QWidget* row = nullptr;
        bool pictureOnly = false;
    };
    struct ColorRow {
        QString key;
        QString label;
        QColor fallback;
        QWidget* row = nullptr;
        ColorSwatch* swatch = nullptr;
        QColor shown;
    };
    struct Modes {
        QString mode;
        bool lightUps = false;
        bool cycle = false;
        bool holiday = false;
        QString accents;
        bool mainAccent = false;
        bool byDate = false;
    };

    QJsonObject values() const;
    QString textValue(const QString& key, const QString& fallback) const;
    double numberValue(const QString& key, double fallback) const;
    bool flag(const QString& key) const;
    void setProp(const QString& key, const QJsonObject& value, const QString& label, bool live);
    void clearProp(const QString& key, const QString& label);
    void play(const QString& op);
    void addSlider(const QString& key, const QString& label, int lowest, int highest,
                   double perPosition, double fallback, std::function<QString(int)> format,
                   const QString& tooltip, bool pictureOnly);
    QComboBox* addChoice(const QString& key, const QString& label,
                         const QList<std::pair<QString, QString>>& items, const QString& tooltip);
    void addColor(const QString& key, const QString& label, const QColor& fallback,
                  const QString& tooltip);
    void showColor(ColorRow& row);
    void setLightUpColors(const QString& value);
    Modes modes() const;
    bool rowShown(const QString& key, const Modes& modes) const;
    void setRowShown(QWidget* field, bool shown);

    CoreClient* core_;
    QString sourceId_;
    bool isImage_ = false;
    QFormLayout* form_ = nullptr;
    WrapCheckBox* look_ = nullptr;
    QList<SliderRow> sliders_;
    QSpinBox* seed_ = nullptr;
    QComboBox* order_ = nullptr;
    QComboBox* letters_ = nullptr;
    QComboBox* colors_ = nullptr;
    QComboBox* palette_ = nullptr;
    QComboBox* lightUps_ = nullptr;
    QPushButton* palettes_ = nullptr;
    QComboBox* holiday_ = nullptr;
    WrapCheckBox* byDate_ = nullptr;
    QList<ColorRow> colorRows_;
    QWidget* playRow_ = nullptr;
    QPushButton* ignite_ = nullptr;
    QPushButton* powerDown_ = nullptr;
    QLabel* caption_ = nullptr;
    bool pendingSettle_ = false;
};

}  // namespace tandra
