#pragma once
// The choice of what viewers get of a source, one row per visibility key in table order; in a
// narrow row it can show the short labels, while its popup always lists the full ones.

#include <QComboBox>

#include <functional>

class QMenu;

namespace tandra {

class VisibilityCombo : public QComboBox {
    Q_OBJECT

  public:
    explicit VisibilityCombo(const QString& currentKey, QWidget* parent = nullptr);
    void setShortLabels(bool on);
    QString currentKey() const;
    void showPopup() override;
    void hidePopup() override;

  private:
    void relabel(bool shortLabels);
    bool shortLabels_ = false;
};

// The label, ": " and the explanation of the key the combo shows.
QString visibilityTip(const QString& key);
// A "For viewers" submenu with one checkable action per key; `chosen` gets the key.
void addForViewersMenu(QMenu* menu, const QString& currentKey,
                       const std::function<void(const QString&)>& chosen);

}  // namespace tandra
