#pragma once
// The font that draws a family's name in its own face: the display font's face as the core
// hands it over, the family itself when Qt knows it ("Inter" as the studio resolves it), else
// the application font.

#include <QFont>
#include <QString>

namespace tandra {

QFont previewFont(const QString& family, int pixelSize);

}  // namespace tandra
