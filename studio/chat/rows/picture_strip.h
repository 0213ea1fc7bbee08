#pragma once
// A row of small pictures drawn as one image (a platform mark and badges): its key names the
// strip's height, gaps and items, so one key is one drawing.

#include <QString>
#include <QStringList>

namespace tandra::chat {

struct PictureStrip {
    QString key;
    double width = 0;
    double height = 0;
};

// Items are resource paths (":/..."), picture addresses or rotation groups ("rot:" and the
// alternatives joined by tabs). For a base size a the strip is a x 16 / 14 high; a resource item
// is a wide, the others as wide as the strip is high; a gap of a x 4 / 14 follows every item but
// the last, which is followed by a x 2 / 14.
PictureStrip pictureStripKey(int base, const QStringList& items);

struct StripLayout {
    double height = 0;
    double gap = 0;
    double lastSpace = 0;
    double resourceBox = 0;
    QStringList items;
    bool valid = false;
};
StripLayout readStripKey(const QString& key);

}  // namespace tandra::chat
