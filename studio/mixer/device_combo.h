#pragma once
// A chooser of audio devices whose list is filled again just before its popup opens.

#include <QComboBox>

#include <functional>

namespace tandra {

class DeviceCombo : public QComboBox {
    Q_OBJECT

  public:
    explicit DeviceCombo(QWidget* parent = nullptr) : QComboBox(parent) {}
    void setBeforePopup(std::function<void()> callback) { beforePopup_ = std::move(callback); }
    void showPopup() override;

  private:
    std::function<void()> beforePopup_;
};

}  // namespace tandra
