#pragma once
// The settings of a slideshow source ("tandra.slideshow"): its pictures, how long each stays, how
// one changes to the next and how long the fade takes, how a picture fits, and shuffle.

#include <QJsonObject>
#include <QString>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;

namespace tandra {

class CoreClient;
class FileListEditor;

class SlideshowSection : public QWidget {
    Q_OBJECT

  public:
    SlideshowSection(CoreClient& core, const QString& sourceId, QWidget* parent = nullptr);
    ~SlideshowSection() override;

    void refresh();
    void setProp(const QString& key, const QJsonObject& value, const QString& label,
                 const QString& coalesce);

    FileListEditor* pictures() const { return pictures_; }
    QDoubleSpinBox* intervalSpin() const { return interval_; }
    QComboBox* changeCombo() const { return change_; }
    QDoubleSpinBox* fadeSpin() const { return fade_; }
    QCheckBox* shuffleCheck() const { return shuffle_; }
    QComboBox* fitCombo() const { return fit_; }

  private:
    CoreClient* core_;
    QString sourceId_;
    FileListEditor* pictures_ = nullptr;
    QDoubleSpinBox* interval_ = nullptr;
    QComboBox* change_ = nullptr;
    QDoubleSpinBox* fade_ = nullptr;
    QCheckBox* shuffle_ = nullptr;
    QComboBox* fit_ = nullptr;
};

}  // namespace tandra
