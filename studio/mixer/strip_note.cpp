// The fixed-width note: as tall as its wrapped text, nothing when empty.

#include "mixer/strip_note.h"

namespace tandra {

StripNote::StripNote(int width, QWidget* parent) : QLabel(parent), width_(width) {
    setWordWrap(true);
    setFixedWidth(width);
}

QSize StripNote::sizeHint() const {
    return {width_, text().isEmpty() ? 0 : QLabel::heightForWidth(width_)};
}

QSize StripNote::minimumSizeHint() const {
    return sizeHint();
}

}  // namespace tandra
