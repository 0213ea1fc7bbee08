#pragma once
// The one picture popup of the program: an emote or badge strip enlarged with its title, shown
// where the pointer rests on it and hidden once the pointer moves away.

#include <QImage>
#include <QPoint>
#include <QString>

class QFrame;

namespace tandra::chat {

QFrame* chatPicturePopup();
// Shows the popup for a title ("code  ·  source": the code bold, the rest below it) and picture
// at a global position; the picture is scaled to `height` pixels.
void showPicturePopup(const QString& title, const QImage& picture, int height, QPoint global);

}  // namespace tandra::chat
