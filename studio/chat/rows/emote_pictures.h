#pragma once
// The pictures of a row's rich text: each key of its picture list (an address, a picture cut to a
// circle, emotes stacked over one another, a strip of badges) made from the core's picture store
// at the current time and registered in the document, so animated emotes move as rows repaint.

#include <QImage>
#include <QList>
#include <QPair>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <optional>

#include "chat/chat_core.h"

class QTextDocument;

namespace tandra::chat {

// (address, frame shown) for every animated picture; ("tandra-rotation-clock", value) for strips
// whose badges take turns.
using FrameList = QList<QPair<QString, int>>;

struct RotationPhase {
    qint64 alternative = 0;
    double opacity = 1;
};
RotationPhase rotationPhase(qint64 timeMs);
int rotationClock(qint64 timeMs);

QStringList pictureKeyComponents(const QString& key);

class EmotePictures {
  public:
    explicit EmotePictures(const ChatCoreEntries& core);

    // Registers "tandra-emote:<n>" for every key (a transparent square of `size` for what has
    // not loaded); true when anything registered moves.
    bool addEmotePictures(QTextDocument* document, const QStringList& keys, int size,
                          FrameList* frames, qint64 nowMs);
    // The frame of a single picture at that time; null while it loads (the load starts).
    QImage emoteFrame(const QString& address, qint64 timeMs, bool* animated = nullptr);
    // -1 while the picture is not loaded.
    int frameIndex(const QString& address, qint64 timeMs, bool load, bool* animated = nullptr);
    QImage composeEmotePicture(const QString& key, qint64 timeMs, bool* animated = nullptr);
    // Whether a placeholder was registered since the last call (self-tests ask).
    bool takePlaceholderFlag();
    void setDevicePixelRatio(double ratio) { ratio_ = ratio; }
    void setMotionHeld(bool held) { motionHeld_ = held; }
    bool motionHeld() const { return motionHeld_; }

  private:
    QImage composeStrip(const QString& key, qint64 timeMs, bool* animated);

    ChatCoreEntries core_;
    double ratio_ = 0;
    bool motionHeld_ = false;
    bool placeholder_ = false;
};

}  // namespace tandra::chat
