#include "mixer/device_combo.h"

namespace tandra {

void DeviceCombo::showPopup() {
    if (beforePopup_) {
        beforePopup_();
    }
    QComboBox::showPopup();
}

}  // namespace tandra
