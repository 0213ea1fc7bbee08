#pragma once
// The card the preview draws in place of a layer it cannot show: the source's name and a note
// saying what it is, on a faint dashed frame.

#include <QImage>
#include <QPainter>
#include <QSize>
#include <QString>

namespace tandra {

// What the card says under the source's name for a source of this type.
QString labelCardNote(const QString& typeId);
// Every path written between double quotes shortened to its file name, still quoted.
QString shortenQuotedPaths(const QString& note);
// The card for a layer rectangle of `layerSize` (reference pixels), drawn at `pixels` device
// pixels; null when that is more than 16,777,216 pixels.
QImage labelCardImage(QSizeF layerSize, QSize pixels, const QString& label, double ref,
                      QPainter::RenderHints hints);

}  // namespace tandra
