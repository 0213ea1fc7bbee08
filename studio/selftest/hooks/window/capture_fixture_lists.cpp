#include "selftest/hooks/window/capture_fixture_lists.h"

#include <QJsonObject>
#include <QThread>

#include "selftest/hooks/live/stream_info_banner_hook.h"

namespace tandra::selftest {
namespace {

constexpr int kSlowWindowsMs = 400;

QJsonObject display(const char* id, const char* name, int x, int y, int width, int height, bool primary) {
    return QJsonObject{{"id", QString::fromUtf8(id)}, {"name", QString::fromUtf8(name)}, {"x", x}, {"y", y},
                       {"width", width}, {"height", height}, {"primary", primary}};
}

QJsonObject window(const char* title, const char* windowClass, const char* exe, const QJsonValue& game, const char* path) {
    const QString id = QStringLiteral("%1:%2:%3").arg(QString::fromUtf8(title), QString::fromUtf8(windowClass), QString::fromUtf8(exe));
    return QJsonObject{{"title", QString::fromUtf8(title)}, {"class", QString::fromUtf8(windowClass)},
                       {"exe", QString::fromUtf8(exe)}, {"window", id}, {"matched", false}, {"game", game},
                       {"path", QString::fromUtf8(path)}};
}

}  // namespace

QJsonArray fixtureDisplays() {
    return QJsonArray{display(R"(\\?\DISPLAY#DELA1E4)", "DELL U2720Q", 0, 0, 2560, 1440, false),
                      display(R"(\\?\DISPLAY#GSM5B7F)", "LG UltraFine", 2560, 180, 1920, 1080, true)};
}

QJsonArray fixtureWindows() {
    return QJsonArray{
        window("Notes", "notes", "notes.exe", QJsonValue::Null, "C:/Program Files/Notes/notes.exe"),
        window("Hades II", "SDL_app", "Hades2.exe", QStringLiteral("installed from Steam"),
               "C:/Program Files (x86)/Steam/steamapps/common/Hades II/Ship/Hades2.exe"),
        window("Twitch chat - Google Chrome", "Chrome_WidgetWin_1", "chrome.exe", QJsonValue::Null,
               "C:/Program Files/Google/Chrome/Application/chrome.exe")};
}

capture::ListSources standIns(int chooser) {
    capture::ListSources sources;
    sources.displays = [] { return fixtureDisplays(); };
    sources.windows = [] { return fixtureWindows(); };
    sources.chooser = [chooser] { return chooser; };
    return sources;
}

capture::ListSources slowStandIns() {
    capture::ListSources sources = standIns(0);
    sources.windows = [windows = sources.windows] {
        QThread::msleep(kSlowWindowsMs);
        return windows();
    };
    return sources;
}

bool loadLists(const capture::ListSources& sources, int limitMs, bool force) {
    capture::CaptureLists& lists = capture::CaptureLists::instance();
    lists.setSources(sources, force);
    lists.refresh();
    return waitForCondition([&lists] { return lists.isLoaded(); }, limitMs);
}

}  // namespace tandra::selftest
