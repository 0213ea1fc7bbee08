#pragma once
// The settings of a clip wall source ("tandra.clip_wall"): the folder of videos and how its clips
// play, the tiles and their frame, dimming, drift and push-in, highlight and focus, sound, the
// three presets, how often rare clips and folders come up, and the buttons that act on the
// running wall. Every edit goes straight to the core; the controls show the snapshot.

#include <QColor>
#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>

class QComboBox;
class QDoubleSpinBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace tandra {

class ColorSwatch;
class CoreClient;
class WrapCheckBox;

class ClipWallSection : public QWidget {
    Q_OBJECT

  public:
    ClipWallSection(CoreClient& core, const QString& sourceId, QWidget* parent = nullptr);
    ~ClipWallSection() override;

    void refresh();
    void setProp(const QString& key, const QJsonValue& value, const QString& label,
                 const QString& coalesce);
    void wallAction(const QJsonObject& action, const QString& label);
    void applyPreset(const QString& name);
    void setFrequency(const QString& key);
    void fillRareClips();
    static QString frequencyLabel(const QString& key);
    // What the folder listing takes as now, in milliseconds since the epoch (the wall clock
    // unless a test sets its own).
    static std::function<qint64()>& clock();

    // The spin box of a stored key ("gap", "tile_dim", "crop_right" ...), or null.
    QDoubleSpinBox* spin(const QString& key) const;
    QLineEdit* folderField() const { return folder_; }
    QComboBox* orderCombo() const { return order_; }
    QSpinBox* seedSpin() const { return seed_; }
    QComboBox* tilingCombo() const { return tiling_; }
    QSpinBox* rowsSpin() const { return rows_; }
    QSpinBox* colsSpin() const { return cols_; }
    QComboBox* frameCombo() const { return frame_; }
    QComboBox* soundCombo() const { return sound_; }
    QComboBox* rareCombo() const { return rare_; }
    QComboBox* oftenCombo() const { return often_; }
    WrapCheckBox* proxiesCheck() const { return proxies_; }
    WrapCheckBox* unswapCheck() const { return unswap_; }
    WrapCheckBox* randomStartCheck() const { return randomStart_; }
    QSpinBox* tileSpin() const { return tile_; }
    QPushButton* button(const QString& text) const;
    QPushButton* driftButton() const { return drift_; }
    QPushButton* dimButton() const { return dim_; }
    QLabel* statusLabel() const { return status_; }
    // The colour swatch of "bezel_color", "background" or "highlight_color".
    ColorSwatch* swatch(const QString& key) const;

  private:
    struct ColorRow {
        QString key;
        QColor fallback;
        QString label;
        QHBoxLayout* layout = nullptr;
        QPointer<ColorSwatch> swatch{};
    };

    QDoubleSpinBox* makeSpin(double minimum, double maximum, int decimals, double step,
                             const QString& suffix);
    void bindCombo(QComboBox* box, const QString& key, const QString& label);
    void bindIntSpin(QSpinBox* box, const QString& key, const QString& label);
    void bindSpin(QDoubleSpinBox* box, const QString& key, double scale, const QString& label);
    void bindCheck(WrapCheckBox* box, const QString& key, const QString& label);
    QWidget* buttonRow(const QStringList& texts);
    void setSound();
    void chooseFolder();
    void folderEdited();
    void setTileFrame();
    void colorRow(ColorRow& row);
    void editColor(const QString& key, const QColor& fallback, const QString& label);
    void showStatus(const QJsonObject& wall);
    QJsonObject sourceRecord() const;
    QJsonObject values() const;
    QJsonObject findWallItem(const QString& sceneId) const;
    QStringList videoFiles(const QString& folder) const;

    CoreClient* core_;
    QString sourceId_;
    QLineEdit* folder_ = nullptr;
    QComboBox* order_ = nullptr;
    QSpinBox* seed_ = nullptr;
    QComboBox* tiling_ = nullptr;
    QSpinBox* rows_ = nullptr;
    QSpinBox* cols_ = nullptr;
    QComboBox* frame_ = nullptr;
    QComboBox* sound_ = nullptr;
    QComboBox* rare_ = nullptr;
    QComboBox* often_ = nullptr;
    WrapCheckBox* proxies_ = nullptr;
    WrapCheckBox* unswap_ = nullptr;
    WrapCheckBox* randomStart_ = nullptr;
    QSpinBox* tile_ = nullptr;
    QPushButton* drift_ = nullptr;
    QPushButton* dim_ = nullptr;
    QLabel* status_ = nullptr;
    // The decimal spin boxes by key, with the factor from what they show to what is stored.
    QList<std::pair<QString, std::pair<QDoubleSpinBox*, double>>> spins_{};
    QList<QPushButton*> buttons_{};
    std::array<ColorRow, 3> colors_{};

    // The last listing of the wall folder.
    QString cachedFolder_{};
    QStringList clipFiles_{};
    QStringList subfolders_{};
    qint64 lastScanMs_ = 0;
};

}  // namespace tandra
