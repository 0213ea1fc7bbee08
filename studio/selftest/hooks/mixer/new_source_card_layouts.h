#pragma once
// "--new-source-card mixer" and "--new-source-card compact": five sound sources in the collection,
// one of them not sent to viewers, and a mixer of its own in the view "--mixer-view" names
// ("compact" for "compact", else "rows") at the size "--mixer-size" gives ("<width>x<height>"; else
// 360 by 520 compact, 760 by 400 otherwise), pictured after 900 ms: 0 when the picture was
// written, 3 when not, 9 when a source could not be added.

#include <QString>

namespace tandra::selftest {

struct HookFrame;

// Whether the card's value asks for a mixer layout picture.
bool isMixerLayoutValue(const QString& value);
// Sets up the sources and the panel and arms the picture; the run ends with its code.
void armMixerLayoutPicture(HookFrame& frame, const QString& value);

}  // namespace tandra::selftest
