#pragma once
// A device list's popup is at least as wide as its widest entry plus 48 pixels, at most 640, so a
// long device name shows whole though the box itself stays as narrow as the form. (Fitting the
// forms themselves is studio/widgets' form sizing.)

class QComboBox;

namespace tandra {

void widenPopup(QComboBox* combo);

}  // namespace tandra
