#pragma once
// Before anything touches the graphics stack: on a machine whose every render node the NVIDIA
// driver serves, with NVIDIA's Vulkan driver installed, the Vulkan loader is kept to that driver,
// so a software driver installed beside it is never the one chosen.

#include <QString>
#include <QStringList>

namespace tandra::driverprobe {

// The Vulkan loader's manifest folders ("…/vulkan/icd.d"), in its order, each once.
QStringList vulkanIcdFolders();
// Appends `base` + "/vulkan/icd.d" unless `base` is empty.
void addIcdFolder(QStringList& folders, const QString& base);
// "*nvidia*" when `drmFolder` has render nodes, every one served by "nvidia", and one of the
// folders holds an nvidia_icd*.json manifest; else empty.
QString nvidiaOnlyPattern(const QString& drmFolder, const QStringList& icdFolders);

// Keeps the loader to the NVIDIA driver where that pattern holds (a choice of the user's own in
// VK_LOADER_DRIVERS_SELECT stays) and says so; empty when there is nothing to say.
QString startupNote();

}  // namespace tandra::driverprobe
