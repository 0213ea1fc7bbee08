#pragma once
// "What viewers can mix": over Quillet every Orbisk viewer gets a mixer of their own, one slider
// per track sent. For every source with sound the window chooses whether viewers get a slider,
// whether it is in the VOD, which folder or send it belongs to and where its slider starts; and
// how many qualities are sent at which bitrate. Every choice is one undoable batch; the window
// follows the core's viewer-mix plan, rebuilding only when what it shows changed.

#include <QByteArray>
#include <QDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class QSlider;
class QSpinBox;
class QVBoxLayout;

namespace tandra {

class CoreClient;
class DragReorder;
class ViewerMixerPreview;

class QuilletMixDialog : public QDialog {
    Q_OBJECT

  public:
    QuilletMixDialog(CoreClient& core, std::function<bool()> isLive, QWidget* parent = nullptr);

    void rebuild();
    void scheduleRefresh();
    void dropSource(const QString& sourceId, const QString& zone, int index);
    void apply(const QString& label, const QJsonArray& commands);
    QStringList selectedSources() const;
    void setSelected(const QString& sourceId, bool selected);
    // Adds the routed sources named (by their "name") to the selection and rebuilds the rows.
    void selectSources(const QStringList& names);
    void moveSource(const QString& sourceId, int delta);
    QString newGroup(const QString& kind);
    void setVisibility(const QStringList& sourceIds, const QString& visibility);
    void moveToGroup(const QStringList& sourceIds, const QString& groupId);
    // The commands of the core's smart defaults for the sources (every source when empty).
    QJsonArray smartDefaults(const QStringList& sourceIds, bool folders) const;

    QJsonObject plan() const { return plan_; }
    CoreClient& core() const { return core_; }

  signals:
    void useQuillet();

  private:
    void buildList();
    QFrame* zoneFrame(QVBoxLayout*& rows);
    QFrame* groupZone(const QJsonObject& group, QVBoxLayout*& rows);
    void sourceRow(const QJsonObject& route, const QJsonArray& groups, QVBoxLayout* zone);
    void updateBitrate();
    void saveBitrate();
    // The routed source ids in slider order, without the transitions channel.
    QStringList slidersOrder() const;
    QJsonObject audioOf(const QString& sourceId) const;
    bool live() const { return isLive_ && isLive_(); }

    DragReorder* reorder_ = nullptr;
    CoreClient& core_;
    std::function<bool()> isLive_;
    QJsonObject plan_;
    QVBoxLayout* listLayout_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QLabel* budgetLabel_ = nullptr;
    QLabel* bannerText_ = nullptr;
    QPushButton* quilletButton_ = nullptr;
    QFrame* bulkBar_ = nullptr;
    QLabel* bulkCount_ = nullptr;
    QComboBox* layersBox_ = nullptr;
    ViewerMixerPreview* preview_ = nullptr;
    QLabel* vodLabel_ = nullptr;
    QLabel* rungsLabel_ = nullptr;
    QComboBox* bitrateBox_ = nullptr;
    QSlider* bitrateSlider_ = nullptr;
    QSpinBox* bitrateSpin_ = nullptr;
    QLabel* bitrateNote_ = nullptr;
    int customKbps_ = 0;
    QSet<QString> selection_;
    bool refreshPending_ = false;
    QByteArray fingerprint_;
};

// Raises the window's viewer-mix window, or opens one (deleted when closed).
void showQuilletMix(QWidget& window, CoreClient& core, std::function<bool()> isLive);

}  // namespace tandra
