#pragma once
// Which of a visualizer's setting rows show for its stored shape: the bars' sizes for bar shapes,
// the line for a waveform, the circle's middle and start for a ring, the pitch analysis for all
// but the waveform. Pure, so its table is tested without widgets.

#include <QSet>
#include <QString>

namespace tandra::visualizer {

struct RowState {
    QString shape;              // the stored "shape" text
    bool mirror = false;        // the mirror check box as just set
    bool hold = false;          // the peak caps check box as just set
    bool gradientFill = false;  // the stored "fill" is a gradient
};

// The keys of the rows that show ("shape", "bar_width", …, the check boxes' keys).
QSet<QString> shownRows(const RowState& state);
// Every key of the section's rows, in the form's order.
const QStringList& rowKeys();

}  // namespace tandra::visualizer
