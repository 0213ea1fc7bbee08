#pragma once
// How far each step row of the rule editor is indented (by the depth of the block it stands in)
// and whether a block's branch or end stands where no block is open.

#include <QList>
#include <QStringList>

namespace tandra {

// Pixels per open block.
inline constexpr int stepIndentStep = 24;

struct StepIndents {
    // One left margin per row, in pixels.
    QList<int> margins;
    // An "else", "else_if", "end_if" or "end_loop" row stands outside every block.
    bool strayMarker = false;
};

// Over the rows' kinds ("if", "show", "else", "end_if"...), in order. One depth counts every block
// kind; which end closes which block is the step tree's check.
StepIndents stepIndents(const QStringList& rowKinds);

}  // namespace tandra
