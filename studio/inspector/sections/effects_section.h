#pragma once
// "Effects": puts one look effect on a layer's source (or nested scene) from a grid of tiles, a
// "None" tile and one per effect, each showing a live picture of the source with that effect,
// rendered on the previews' worker thread. The effect is the first "tandra.filter.effect" filter
// of the record's "filters"; other filters stay as they are.

#include <QHash>
#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QToolButton>
#include <QWidget>

#include <memory>
#include <mutex>

#include "inspector/sections/effect_previews.h"
#include "theme/fold_header.h"

class QTimer;

namespace tandra {

class CoreClient;

// Folds itself: its heading stays and the applied effect's tile with it.
class EffectsSection : public QWidget, public fold::Foldable {
    Q_OBJECT

  public:
    // Shared with the section's jobs: the section's end waits for a render of its own.
    struct Gate {
        std::mutex mutex;
        bool alive = true;
    };

    EffectsSection(CoreClient& core, const QString& id, ThumbnailRenderer render,
                   QWidget* parent = nullptr);
    ~EffectsSection() override;

    void refresh();
    void applyEffect(const QString& key);
    // Folded: only the applied effect's tile shows.
    void setFolded(bool folded) override;
    void renderPreviews();

    // What tests reach.
    QList<QToolButton*> tiles() const { return tiles_; }
    bool busy() const { return busy_; }
    QImage tilePicture(int tile) const;

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    QJsonObject sourceRecord() const;
    QJsonObject effectFilter() const;
    void updateTileVisibility();
    void applyPreviewResults(const QList<PreviewResult>& results);
    void flushPendingPictures();

    QHash<int, std::pair<qint64, QImage>> pendingPictures_;
    CoreClient& core_;
    QString id_;
    ThumbnailRenderer render_;
    QList<QToolButton*> tiles_;
    bool folded_ = false;
    QTimer* timer_ = nullptr;
    QHash<int, qint64> shownKeys_;
    bool busy_ = false;
    std::shared_ptr<Gate> gate_;
};

}  // namespace tandra
