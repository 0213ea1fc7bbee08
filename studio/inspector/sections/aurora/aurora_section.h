#pragma once
// The settings of an aurora source ("tandra.aurora"): where its colours come from (what it
// follows, or its palette), what it follows and how several share the glow, the palette, the
// glowing edges, the sliders of its light, its ease, and whether and to what it moves with sound;
// under "Now", the colours it glows with at this moment. Slider drags go out live and settle on
// release; every other change is one undoable edit.

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <utility>

class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QMenu;
class QSlider;
class QTimer;
class QToolButton;

namespace tandra {

struct AuroraLook;
class BandStrip;
class CoreClient;
class SwatchRow;
class WrapCheckBox;

// Asks the preview's renderer what the aurora glows with: fills the bands (colour, weight) and
// answers 1 when they come from what it follows, another number of 0 or more when it rests on
// its palette, and a negative one before it is drawn.
using AuroraProbe = std::function<int(const QString& sourceId, QList<std::pair<QColor, double>>*)>;

class AuroraSection : public QWidget {
    Q_OBJECT

  public:
    AuroraSection(CoreClient& core, const QString& sourceId, AuroraProbe probe,
                  QWidget* parent = nullptr);
    ~AuroraSection() override;

    void refresh();
    void updateStatus();

    QJsonObject values() const;
    CoreClient& core() const { return *core_; }
    const QString& sourceId() const { return sourceId_; }

    // What tests reach.
    QComboBox* colorsCombo() const { return colors_; }
    QToolButton* followsButton() const { return follows_; }
    QMenu* followsMenu() const { return followsMenu_; }
    QComboBox* mixCombo() const { return mix_; }
    SwatchRow* palette() const { return palette_; }
    QToolButton* addColorButton() const { return addColor_; }
    QComboBox* edgesCombo() const { return edges_; }
    QDoubleSpinBox* easeSpin() const { return ease_; }
    WrapCheckBox* reactCheck() const { return react_; }
    QToolButton* listensButton() const { return listens_; }
    QMenu* listensMenu() const { return listensMenu_; }
    QToolButton* looksButton() const { return looks_; }
    QMenu* looksMenu() const { return looksMenu_; }
    QSlider* slider(const QString& key) const;
    QLabel* sliderText(const QString& key) const;
    BandStrip* bands() const { return bands_; }
    QLabel* status() const { return status_; }
    bool isRowShown(QWidget* field) const;
    QWidget* soundAmountField() const { return soundAmountField_; }

    QList<QColor> readPalette() const;
    void setPalette(const QList<QColor>& colors, const QString& label);
    void changeColor(int index);
    void addColor();
    void removeColor(int index);
    void useGradient();
    QStringList audioList() const;
    void toggleAudio(const QString& id, bool on);
    void fillAudioMenu();
    void fillLooksMenu(QMenu* menu);
    void applyLook(const AuroraLook& look);
    void saveLook();
    void manageLooks(QWidget* parent);

  private:
    struct SliderRow {
        QString key;
        double scale = 1;
        double fallback = 0;
        std::function<QString(int)> format;
        QSlider* slider = nullptr;
        QLabel* text = nullptr;
    };
    struct PendingEdit {
        QString key;
        QString label;
        QJsonObject value;
    };

    QSlider* addSliderRow(QFormLayout* form, const QString& key, const QString& label, int minimum,
                          int maximum, double scale, double fallback,
                          std::function<QString(int)> format, const QString& tooltip);
    void buildForm(QFormLayout* form);
    void setProp(const QString& key, const QJsonObject& value, const QString& label);
    void queueLive(const QString& key, const QJsonObject& value, const QString& label);
    void flushLive();
    void setEase(double seconds);
    QJsonObject sourceRecord() const;
    double numberValue(const QString& key, double fallback) const;
    QString textValue(const QString& key, const QString& fallback) const;
    QString coalesceKey(const QString& key) const;

    CoreClient* core_;
    QString sourceId_;
    AuroraProbe probe_;
    QFormLayout* form_ = nullptr;
    QToolButton* looks_ = nullptr;
    QMenu* looksMenu_ = nullptr;
    QComboBox* colors_ = nullptr;
    QToolButton* follows_ = nullptr;
    QMenu* followsMenu_ = nullptr;
    QComboBox* mix_ = nullptr;
    SwatchRow* palette_ = nullptr;
    QToolButton* addColor_ = nullptr;
    QToolButton* gradient_ = nullptr;
    QComboBox* edges_ = nullptr;
    QDoubleSpinBox* ease_ = nullptr;
    WrapCheckBox* react_ = nullptr;
    QToolButton* listens_ = nullptr;
    QMenu* listensMenu_ = nullptr;
    QWidget* soundAmountField_ = nullptr;
    BandStrip* bands_ = nullptr;
    QLabel* status_ = nullptr;
    QList<SliderRow> sliders_;
    QTimer* statusTimer_ = nullptr;
    QTimer* flushTimer_ = nullptr;
    QList<PendingEdit> pending_;
};

}  // namespace tandra
