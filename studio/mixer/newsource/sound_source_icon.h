#pragma once
// The themed icon name the mixer's cards and dialogs show for a source with sound, by its type.

#include <QString>

namespace tandra {

// "mic", "volume-2", "app-window", "film", else "audio-lines".
QString soundSourceIconName(const QString& typeId);

}  // namespace tandra
