#pragma once
// The machine as the log's header describes it.

#include <QString>

namespace tandra::sessionlog {

// "%1 GB" with one decimal, "%1 MB" or "%1 KB": the byte sizes of every diagnostics line.
QString formatBytes(double bytes);
// The processor's model name ("unknown" when the system doesn't say).
QString processorName();
// The machine's physical memory in bytes (0 when unknown).
double totalMemoryBytes();

}  // namespace tandra::sessionlog
