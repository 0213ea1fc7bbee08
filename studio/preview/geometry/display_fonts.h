#pragma once
// The display fonts the core draws texts in, in Qt's font database too, so that the studio shows
// a display font's name and a text in it in the same face: the very files the core reads, added
// once per process the first time any is asked for while a Qt application runs.

#include <QString>

namespace tandra {

// The family Qt knows the display font named `family` by (trimmed, any case); empty when the
// family is no display font, the core has no file of it or no Qt application runs yet.
QString displayFontFamily(const QString& family);

}  // namespace tandra
