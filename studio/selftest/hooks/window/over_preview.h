#pragma once
// "--over-preview": what the picture run puts over the main preview, for pictures of how pop-ups,
// the new-source card and the toast look above a preview the renderer draws: any of "card",
// "card-over", "toast-over", "tip" and "menu", comma-separated.

#include <QStringList>

#include "selftest/harness/hook_frame.h"

namespace tandra::selftest {

// The list's parts, empty ones skipped.
QStringList overPreviewParts(const QStringList& arguments);

// Arms the step 1500 ms after the loop starts, or once the main preview has its renderer when it
// has none then (polled every 100 ms, at most 60 times); an empty list arms nothing.
void armOverPreview(HookFrame& frame);

}  // namespace tandra::selftest
