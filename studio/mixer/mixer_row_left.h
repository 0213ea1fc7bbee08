#pragma once
// The left part of a mixer row: its top row (handle, icon, name, status note, meter and readouts)
// and the column under it. The status note sits in the top row while it fits there and gets a
// line of its own under it when it doesn't; the volume readout drops its caption when the row
// has no room for it.

#include <QWidget>

class QBoxLayout;
class QLabel;

namespace tandra {

class VolumeValue;

class MixerRowLeft : public QWidget {
    Q_OBJECT

  public:
    explicit MixerRowLeft(QWidget* parent = nullptr);
    // Stores the parts and reflows at once. In the top row the note goes to `noteIndex` (after
    // the drag handle, the type icon and the name).
    void init(QBoxLayout* topRow, QBoxLayout* column, QLabel* statusNote, QLabel* peak,
              VolumeValue* volume, int noteIndex = 3);
    void reflow();

    // The width the note asks for in the top row: its widest word, or a line about half its
    // text long, at most 180, and 2 more.
    static int noteWidth(const QLabel* note);

  protected:
    bool event(QEvent* event) override;

  private:
    QBoxLayout* top_ = nullptr;
    QBoxLayout* column_ = nullptr;
    QLabel* note_ = nullptr;
    QLabel* peak_ = nullptr;
    VolumeValue* volume_ = nullptr;
    int noteIndex_ = 3;
    bool reflowing_ = false;
};

}  // namespace tandra
