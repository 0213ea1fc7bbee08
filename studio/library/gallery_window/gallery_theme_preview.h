#pragma once
// The gallery's own picture of a theme: the studio's window drawn in the theme's colours (its
// header bar, scene and source lists, the preview with its canvas, the mixer and the accent's
// buttons), so a theme card shows the theme rather than only its cover.

#include <QImage>
#include <QSize>

namespace tandra {

struct Theme;

// A null image for an empty size.
QImage paintThemePreview(const Theme& theme, QSize size);

}  // namespace tandra
