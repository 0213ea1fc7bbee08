#pragma once
// What the emote picker draws besides text and flat shapes, each rendered once at device-pixel size
// into one process-wide cache bounded by its pixels (about 48 MiB, least recently shown first out):
// the core's decoded emote images (a frame an entry), emoji and other glyphs, the emote services'
// logos, theme icons in one colour and the platforms' marks. Repainting a grid then costs a key and
// a look-up per picture. GUI thread only. Sizes are device pixels unless said otherwise; the
// pixmaps have a device pixel ratio of 1 unless said otherwise.

#include <QCache>
#include <QColor>
#include <QFont>
#include <QJsonObject>
#include <QPixmap>
#include <QString>

#include "chat/chat_core.h"

class QPainter;
class QRectF;

namespace tandra::chat {

inline constexpr int artworkCacheKiB = 49152;

QCache<QString, QPixmap>& artworkCache();
// max(1, width x height x 4 / 1024): a KiB of 32-bit pixels.
int artworkCost(int width, int height);

// One frame of the decoded image (the one `timeMs` falls in) scaled to `height`, narrowed to fit
// `maxWidth`; null while the core has not decoded it. `animated` is written only when the image is
// known.
QPixmap emoteImagePixmap(const ChatCoreEntries& core, const QString& url, int height, int maxWidth, qint64 timeMs,
                         bool* animated = nullptr);
// The first frame scaled so that its shorter edge is `side`.
QPixmap coverImagePixmap(const ChatCoreEntries& core, const QString& url, int side);
// Asks the core to load an image it does not have yet.
void requestEmoteImage(const ChatCoreEntries& core, const QString& url);

QFont emojiFont(int pixelSize);
QPixmap glyphPixmap(const QString& text, int side);
// An invalid colour is the theme's text colour; only 7TV's logo takes the colour.
QPixmap serviceLogoPixmap(const QString& service, int side, QColor colour);
// A theme icon filled with one colour; `side` in logical pixels, the pixmap at `ratio`.
QPixmap recolouredIconPixmap(const QString& name, int side, double ratio, const QColor& colour);
// Null when the program has no mark for the key.
QPixmap platformMarkPixmap(const QString& key, int side);

// Paints an icon descriptor ({"t": "mark"|"service"|"image"|"glyph"|"symbol"|other, ...}) into the
// square of `side` logical pixels centred on `rect`; `round` clips an image to a disc.
void drawIconDescriptor(QPainter& painter, const ChatCoreEntries& core, const QJsonObject& descriptor,
                        const QRectF& rect, double side, const QColor& accent, double ratio, qint64 timeMs,
                        bool round);

// "chat/emoteMotion" (default true), off while TANDRA_REDUCE_MOTION is "1".
bool emoteMotionEnabled();

}  // namespace tandra::chat
