#pragma once
// The gallery's display texts for sizes and release dates.

#include <QString>

namespace tandra::gallery {

// A package's size: bytes below 1 KB, whole KB below 1 MB, MB with one decimal below 10 MB.
QString bundleSizeText(double bytes);
// "MMMM d, yyyy" in the default locale; the text unchanged when it is no date.
QString releaseDateText(const QString& date);

}  // namespace tandra::gallery

namespace tandra::pluginruntime {

// A runtime download's size in the locale's traditional units; "size not listed" when not above 0.
QString sizeText(double bytes);

}  // namespace tandra::pluginruntime
