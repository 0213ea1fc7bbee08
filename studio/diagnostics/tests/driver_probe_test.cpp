// The graphics-driver probe: the Vulkan loader's manifest folders from the environment, and the
// NVIDIA-only test over a made-up device tree.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "diagnostics/driver_probe.h"
#include "testing/qt_printers.h"

namespace tandra::driverprobe {
namespace {

// Sets the four variables (null: unset) for the scope and puts them back after.
class XdgVariables {
  public:
    XdgVariables(const char* configHome, const char* configDirs, const char* dataHome, const char* dataDirs) {
        const char* values[] = {configHome, configDirs, dataHome, dataDirs};
        for (int i = 0; i < 4; ++i) {
            saved_[i] = qgetenv(kNames[i]);
            had_[i] = qEnvironmentVariableIsSet(kNames[i]);
            values[i] != nullptr ? qputenv(kNames[i], values[i]) : qunsetenv(kNames[i]);
        }
    }
    ~XdgVariables() {
        for (int i = 0; i < 4; ++i) {
            had_[i] ? qputenv(kNames[i], saved_[i]) : qunsetenv(kNames[i]);
        }
    }

  private:
    static constexpr const char* kNames[] = {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS"};
    QByteArray saved_[4];
    bool had_[4] = {};
};

TEST(DriverProbe, TheManifestFoldersFollowTheLoadersOrderEachOnce) {
    {
        XdgVariables none(nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(vulkanIcdFolders(), (QStringList{"/etc/xdg/vulkan/icd.d", "/etc/vulkan/icd.d",
                                                   "/usr/local/share/vulkan/icd.d", "/usr/share/vulkan/icd.d"}));
    }
    {
        XdgVariables set("/home/a/.config", "", "/home/a/.local/share", "/opt/share::/usr/share");
        EXPECT_EQ(vulkanIcdFolders(),
                  (QStringList{"/home/a/.config/vulkan/icd.d", "/etc/vulkan/icd.d", "/home/a/.local/share/vulkan/icd.d",
                               "/opt/share/vulkan/icd.d", "/usr/share/vulkan/icd.d", "/usr/local/share/vulkan/icd.d"}));
    }
}

TEST(DriverProbe, OnlyAMachineAllOnNvidiaWithItsManifestGivesThePattern) {
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QDir root(scratch.path());
    const auto node = [&](const QString& name, const QString& driver) {
        root.mkpath("drivers/" + driver);
        root.mkpath("drm/" + name + "/device");
        QFile::link(root.filePath("drivers/" + driver), root.filePath("drm/" + name + "/device/driver"));
    };
    root.mkpath("drm");
    root.mkpath("icd-a");
    root.mkpath("icd-b");
    const QStringList folders{root.filePath("icd-a"), root.filePath("missing"), root.filePath("icd-b")};
    const QString drm = root.filePath("drm");
    EXPECT_EQ(nvidiaOnlyPattern(drm, folders), "") << "no render node";
    node("renderD128", "nvidia");
    node("card0", "i915");  // not a render node
    EXPECT_EQ(nvidiaOnlyPattern(drm, folders), "") << "no manifest";
    QFile(root.filePath("icd-b/nvidia_icd.x86_64.json")).open(QIODevice::WriteOnly);
    EXPECT_EQ(nvidiaOnlyPattern(drm, folders), "*nvidia*") << "a manifest in the last folder";
    node("renderD129", "amdgpu");
    EXPECT_EQ(nvidiaOnlyPattern(drm, folders), "") << "a node on another driver";
    root.mkpath("drm/renderD130");
    EXPECT_EQ(nvidiaOnlyPattern(drm, {root.filePath("icd-b")}), "") << "a node without a driver link";
}

}  // namespace
}  // namespace tandra::driverprobe
