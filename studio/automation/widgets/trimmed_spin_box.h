#pragma once
// The decimal box of the automation editors: it keeps up to its decimals but shows only those the
// value needs, down to a fewest count, so that 1.5 seconds reads "1.5" and not "1.500".

#include <QDoubleSpinBox>

namespace tandra {

class TrimmedSpinBox : public QDoubleSpinBox {
  public:
    TrimmedSpinBox(int decimals, int minDecimals, QWidget* parent = nullptr);
    ~TrimmedSpinBox() override;

    QString textFromValue(double value) const override;

  private:
    int minDecimals_ = 0;
};

}  // namespace tandra
