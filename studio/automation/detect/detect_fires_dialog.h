#pragma once
// The "Recent fires" window: the fires the core keeps, newest first, of one detector or of all,
// and for the selected one the whole frame with the matched part outlined, the matched part at
// full size and why it fired. It turns the fire log on and off and opens the log's folder. There
// is one such window at most; it polls the core once a second while it exists. Saved
// pictures are read off the GUI thread, and only those of the fires listed are kept.

#include <QDialog>
#include <QHash>
#include <QIcon>
#include <QJsonArray>
#include <QJsonObject>
#include <QPixmap>
#include <QRectF>
#include <QSet>
#include <QString>

class QCheckBox;
class QImage;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTimer;
class QTreeWidget;

namespace tandra {

class CoreClient;

class DetectFiresDialog : public QDialog {
    Q_OBJECT

  public:
    // Opens the window (or retargets the open one) on a detector's fires; an empty id: all.
    static DetectFiresDialog* showFor(CoreClient& core, const QString& detectorId, QWidget* parent);

    DetectFiresDialog(CoreClient& core, const QString& detectorId, QWidget* parent = nullptr);

    void setDetector(const QString& detectorId);
    void refreshDetectors();
    void reload(bool force);
    void showFire(const QJsonObject& fire);
    // A saved picture from the cache; one not read yet is read off the GUI thread and shown
    // when it arrives (an empty picture until then).
    QPixmap picture(const QString& fileName);
    bool picturesPending() const;

  private:
    void pictureRead(const QString& path, const QImage& image);

    CoreClient& core_;
    QString filter_;
    QComboBox* detectors_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QLabel* empty_ = nullptr;
    QTreeWidget* list_ = nullptr;
    QLabel* frame_ = nullptr;
    QLabel* matched_ = nullptr;
    QLabel* details_ = nullptr;
    QLabel* droppedNote_ = nullptr;
    QCheckBox* logSwitch_ = nullptr;
    QPushButton* openFolder_ = nullptr;
    QTimer* pollTimer_ = nullptr;
    QString folder_;
    QString listSignature_;
    QHash<QString, QJsonObject> fires_;
    QHash<QString, QPixmap> pictures_;
    QSet<QString> loading_;
};

QString percentText(double fraction);
QString matchedText(const QJsonObject& matched);
QString fireScoreText(const QJsonObject& fire);
QString regionText(const QJsonArray& region);
QString fireSourceText(const QJsonObject& fire);
QString fireTimeText(qint64 atMs);
QIcon fireRowIcon(const QPixmap& picture);
QString runnerUpText(const QJsonObject& score);
QString detailRow(const QString& label, const QString& valueHtml);
QRectF outlineRect(const QPixmap& picture, const QJsonArray& region);

}  // namespace tandra
