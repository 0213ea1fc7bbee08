#pragma once
// What a text or timer layer shows at this moment: the geometry measures it and the preview's
// own drawing paints it.

#include <QJsonObject>
#include <QSizeF>
#include <QString>

namespace tandra {

// Where a timer source stands now, as the core answers it ("running", "finished", "text",
// "value_ms" ...); an empty object when the core cannot read the source.
QJsonObject timerState(const QJsonObject& source);

// A timer's current text; for any other source its "text" value with its placeholders filled in.
// A plain text (no brace) costs one look-up and no call into the core.
QString sourceDisplayText(const QJsonObject& source);

// How a text source with a fixed box ("text_box" a vec2) lays out at `pixelScale` pixels per
// unit, as the renderer draws it: the font's pixel size and the text as drawn (maybe shortened).
// False, with the outputs untouched, for a flowing text. Kept per source record, scale and shown
// text (at most 256 answers; the whole cache is dropped past that).
bool fitTextBox(const QJsonObject& source, double pixelScale, double* outSize, QString* outText);

// The size in pixels of the picture the renderer draws of a text or timer source at
// `pixelScale` pixels per unit, as the core's text engine measures it in the face it draws the
// text in (a box is its box). Empty when the core cannot read the source. Kept as fitTextBox
// keeps its answers.
QSizeF textPictureSize(const QJsonObject& source, double pixelScale);

}  // namespace tandra
