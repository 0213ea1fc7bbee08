#pragma once
// A free-placed layer's size on its frame in pixels: what the Width and Height rows show, and
// how a typed size changes the layer (its scale, its bounds box, or the size of a source that
// is drawn at a size of its own).

#include <QJsonObject>
#include <QList>
#include <QSizeF>
#include <QString>

#include "inspector/form_field.h"

namespace tandra {

bool keepAspectByDefault(const QString& typeId);
// The layer's own "keep_aspect", else its type's default (a scene layer's type is "scene").
bool keepsAspect(const QJsonObject& item, const QString& typeId);

// The layer's size in frame units: its bounds box's size times its stretch, else its content's
// size (in frame units) times the size of its scale factors.
QSizeF layerFrameSize(const QJsonObject& transform, QSizeF content);

// The Width and Height rows ("width", "height", in pixels); greyed while the content's size is
// not known. None for a layer without a free transform.
QList<FormField> sizeRows(const QJsonObject& item, QSizeF content, double frameHeight);

// The transform with one side's length (frame units, shown with the box's stretch) set: on the
// bounds box when there is one, else on the scale, the other side following when `keep`. A box
// that fits its picture first becomes a stretch box of the picture's size when not `keep`.
QJsonObject withSizeAxis(const QJsonObject& transform, QSizeF natural, int axis, double length,
                         bool keep);

// The edit of one side typed in pixels: the transform to send, or for a source drawn at its own
// size the source's new size (frame units), with the undo label. Nothing for a side below one
// pixel or an unknown content size.
struct SizeEdit {
    bool valid = false;
    QJsonObject transform{};
    // Set when the source's "size" changes instead of the transform.
    bool sourceSize = false;
    QSizeF size{};
    QString undoLabel{};
};
SizeEdit resizeLayer(const QJsonObject& item, const QString& typeId, int axis, double pixels,
                     double frameHeight, QSizeF content);

}  // namespace tandra
