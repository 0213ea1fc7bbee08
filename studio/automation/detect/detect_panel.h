#pragma once
// The detectors dock: one card per picture detector of the collection with one row per watched
// source, each a score bar with the detector's two thresholds marked and what the detector sees
// there now, polled from the core. Its toolbar makes a new detector and opens the recent fires;
// a card's menu edits, shows the fires of, or deletes its detector. The cards are made again only
// when the detectors' records change.

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QPair>
#include <QString>
#include <QWidget>

#include "panels/detector_picture_row.h"

class QLabel;
class QTimer;
class QToolButton;
class QVBoxLayout;

namespace tandra {

class CoreClient;

class ScoreMeter : public QWidget {
    Q_OBJECT

  public:
    explicit ScoreMeter(QWidget* parent = nullptr);

    // A score below 0: none.
    void setValues(double score, double enter, double exit, const QString& state);
    double score() const { return score_; }
    QString state() const { return state_; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    double score_ = -1.0;
    double enter_ = 0.8;
    double exit_ = 0.7;
    QString state_;
};

class DetectPanel : public QWidget {
    Q_OBJECT

  public:
    DetectPanel(CoreClient& core, CaptureRegionFn capture, QWidget* parent = nullptr);

    void rebuild();
    void onCollectionChanged();
    void refreshStates();
    // Shows these state records as the poll shows the core's.
    void showStates(const QJsonArray& states);
    void openEditor(const QJsonObject& detector);
    void deleteDetector(const QJsonObject& detector);
    void showCardMenu(const QJsonObject& detector, QToolButton* button);

    // The poll; the window slows it while the dock rests.
    QTimer* pollTimer() const { return pollTimer_; }

  private:
    QString signatureOf(const QJsonArray& detectors) const;

    CoreClient& core_;
    CaptureRegionFn capture_;
    QVBoxLayout* cards_ = nullptr;
    QTimer* pollTimer_ = nullptr;
    QString signature_;
    QHash<QString, QPair<ScoreMeter*, QLabel*>> rows_;
};

// The source's name, or the role first and the name in parentheses.
QString watchEntryLabel(const CoreClient& core, const QJsonObject& entry);
// "Seen", "Not seen" or "Can't tell".
QString detectorStateText(const QString& state);

}  // namespace tandra
