#pragma once
// The settings of an audio visualizer source ("tandra.visualizer"): the sounds it listens to
// (sources and everything on air, summed), its shape and sizes, the pitch range and analysis, how
// the bars fall and rise, and its switches. Every change is one undoable batch; number boxes
// fold a run of steps into one undo step.

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QWidget>

class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QListWidget;
class QMenu;
class QToolButton;

namespace tandra {

class CoreClient;
class WrapCheckBox;

class VisualizerSection : public QWidget {
    Q_OBJECT

  public:
    VisualizerSection(CoreClient& core, const QString& sourceId, QWidget* parent = nullptr);
    ~VisualizerSection() override;

    void refresh();

    QJsonObject values() const;
    void setProp(const QString& key, const QJsonObject& value, const QString& label,
                 const QString& coalesce);
    // The entries it listens to: source ids and "stream_mix", in order, repeats kept.
    QStringList soundList() const;
    void setSoundList(const QStringList& entries, const QString& label);
    void rebuildAddMenu();

    QLabel* caption() const { return caption_; }
    QListWidget* sounds() const { return sounds_; }
    QToolButton* plusButton() const { return plus_; }
    QToolButton* minusButton() const { return minus_; }
    QMenu* addMenu() const { return addMenu_; }
    QComboBox* combo(const QString& key) const { return combos_.value(key); }
    QDoubleSpinBox* spin(const QString& key) const { return spins_.value(key); }
    WrapCheckBox* check(const QString& key) const { return checks_.value(key); }
    // Whether the row of that setting shows (after the last refresh).
    bool isRowShown(const QString& key) const;

  private:
    QDoubleSpinBox* makeSpin(const QString& key, double minimum, double maximum, int decimals,
                             double step, const QString& suffix, const QString& label);
    WrapCheckBox* makeCheck(const QString& key, const QString& text, const QString& tooltip,
                            const QString& label);
    QToolButton* makeToolButton(const QString& icon, const QString& tooltip);
    QComboBox* makeCombo(const QString& key, const QString& label, bool whole);
    void buildForm();
    void removeChosen();
    void refreshSounds(const QStringList& entries);
    QWidget* rowWidget(const QString& key) const;

    CoreClient* core_;
    QString sourceId_;
    QLabel* caption_ = nullptr;
    QListWidget* sounds_ = nullptr;
    QToolButton* plus_ = nullptr;
    QToolButton* minus_ = nullptr;
    QMenu* addMenu_ = nullptr;
    QFormLayout* form_ = nullptr;
    QHash<QString, QComboBox*> combos_;
    QHash<QString, QDoubleSpinBox*> spins_;
    QHash<QString, WrapCheckBox*> checks_;
};

}  // namespace tandra
