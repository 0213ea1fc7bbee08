#pragma once
// The settings of a switcher source ("tandra.switcher"): the sources it takes turns showing in
// this spot, in order, when it moves on (a timer, a video's end, or only when told), in which
// order, the one it starts with, a cut or a fade, and moving it on now.

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QWidget>

class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QListWidget;
class QMenu;
class QPushButton;
class QToolButton;

namespace tandra {

class CoreClient;

class SwitcherSection : public QWidget {
    Q_OBJECT

  public:
    SwitcherSection(CoreClient& core, const QString& sourceId, QWidget* parent = nullptr);
    ~SwitcherSection() override;

    void refresh();

    // What tests reach.
    QListWidget* list() const { return list_; }
    QToolButton* addButton() const { return add_; }
    QMenu* addMenu() const { return addMenu_; }
    QToolButton* removeButton() const { return remove_; }
    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }
    QComboBox* modeCombo() const { return mode_; }
    QDoubleSpinBox* intervalSpin() const { return interval_; }
    QComboBox* orderCombo() const { return order_; }
    QComboBox* startCombo() const { return start_; }
    QComboBox* changeCombo() const { return change_; }
    QDoubleSpinBox* fadeSpin() const { return fade_; }
    QPushButton* showNextButton() const { return next_; }
    bool isRowShown(QWidget* field) const;

    QStringList listedIds() const;
    void rebuildAddMenu();
    void addSource(const QString& id);
    void removeChosen();
    void moveChosen(int step);
    void chooseStart(int index);
    void showNext();

  private:
    QJsonObject values() const;
    void setProp(const QString& key, const QJsonObject& value, const QString& label,
                 const QString& coalesce);
    void setSources(const QStringList& ids, const QString& label);
    void switchTo(const QJsonObject& step, const QString& label);
    void updateButtons(int row);

    CoreClient* core_;
    QString sourceId_;
    QListWidget* list_ = nullptr;
    QToolButton* add_ = nullptr;
    QMenu* addMenu_ = nullptr;
    QToolButton* remove_ = nullptr;
    QToolButton* up_ = nullptr;
    QToolButton* down_ = nullptr;
    QFormLayout* form_ = nullptr;
    QComboBox* mode_ = nullptr;
    QDoubleSpinBox* interval_ = nullptr;
    QComboBox* order_ = nullptr;
    QComboBox* start_ = nullptr;
    QComboBox* change_ = nullptr;
    QDoubleSpinBox* fade_ = nullptr;
    QPushButton* next_ = nullptr;
};

}  // namespace tandra
