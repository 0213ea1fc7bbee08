#pragma once
// The live pictures of the effects section's tiles: requests and keys (pure), the process-wide
// worker thread that renders them through the preview's thumbnail renderer, the watch of held
// mouse buttons that pauses them, and the counters the self-test reads.

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>

class QThreadPool;
class QWidget;

namespace tandra {

// Renders one source (with the request's filter left out or added) at exactly that pixel size;
// a null picture when nothing could be drawn. Called on the previews' worker thread.
using ThumbnailRenderer =
    std::function<QImage(const QString& sourceId, const QJsonObject& request, QSize size)>;

struct PreviewRequest {
    int tile = 0;
    QJsonObject request{};
};

struct PreviewResult {
    int tile = 0;
    qint64 key = 0;
    QImage picture{};
};

// The request of each tile that can be seen (tile 0 always) over the source's effect filter
// (empty: none): tile 0 the source without it, tile i with effect key i - 1.
QList<PreviewRequest> previewRequests(const QJsonObject& effectFilter,
                                      const QList<bool>& tileVisible);
// The key of the source's filters at that thumbnail width.
qint64 previewBaseKey(const QJsonArray& filters, int width);
// The key of a tile from the hash of tile 0's picture.
qint64 previewTileKey(qint64 plainHash, qint64 baseKey, int tile);
qint64 pictureHash(const QImage& picture);
// The picture over a faint checkerboard, at the device pixel ratio.
QImage composeTile(const QImage& rendered, QSize size, double ratio);
// The preview's pixel size at a device pixel ratio (84 x 48 logical).
QSize previewPixelSize(double ratio);

// The watch of held buttons; made by the first effects section.
void ensureDragWatch();
bool previewsPaused();
// The one worker thread of every section's previews.
QThreadPool* effectPreviewPool();
bool effectPreviewsStopped();

// Stops the previews for the rest of the process and waits for the running job.
void stopEffectPreviews();
bool effectJobRunning();
// How many preview renders are under way (the one worker runs one at a time).
int effectJobsRunning();
int effectTilesDrawn();
int effectTilesDrawnHeld();
double effectTileAverageMs();
// Visible, in a window that is not minimised, with some of it showing.
bool isOnScreen(const QWidget* widget);

namespace preview_counters {
void setJobRunning(bool running);
// Counts one render; true when it may start (no button held, not stopped).
void countRender(qint64 micros);
bool pointerHeld();
void noteHeldDuringRender();
}  // namespace preview_counters

}  // namespace tandra
