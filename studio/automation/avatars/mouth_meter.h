#pragma once
// The live picture under a pairing: how loud its microphone is heard, where the gate sits on the
// same scale, whether the gate is open, and how far each of the five mouth shapes is open now.

#include <QWidget>

#include <array>

namespace tandra {

class MouthMeter : public QWidget {
  public:
    explicit MouthMeter(QWidget* parent = nullptr);

    void setState(double levelDb, double gateDb, bool open, const std::array<double, 5>& mouth);

    double level() const { return level_; }
    double gate() const { return gate_; }
    bool isOpen() const { return open_; }
    const std::array<double, 5>& mouth() const { return mouth_; }

    // Where a level in dB sits on a track of that width: -80 dB and below the left end, 0 dB and
    // above the right end.
    static double levelX(double db, double width);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    double level_ = -120;
    double gate_ = -50;
    bool open_ = false;
    std::array<double, 5> mouth_{};
};

}  // namespace tandra
