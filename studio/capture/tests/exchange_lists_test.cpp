// The pickers' lists and answers through the core, whether the window in front can be watched,
// and the numbering of equal device names.

#include <gtest/gtest.h>

#include <QByteArray>

#include <optional>
#include <string>

#include "capture/exchange_lists.h"
#include "testing/qt_printers.h"
#include "testing/xvfb_server.h"

namespace tandra {
namespace {

using Entries = QList<QPair<QString, QString>>;

TEST(NumberDuplicateNames, EqualNamesAreNumberedInListOrder) {
    Entries entries{{"a", "USB Mic"}, {"b", "Headset"}, {"c", "USB Mic"}};
    numberDuplicateNames(entries);
    EXPECT_EQ(entries, (Entries{{"a", "USB Mic #1"}, {"b", "Headset"}, {"c", "USB Mic #2"}}));
}

TEST(NumberDuplicateNames, ThreeEqualNamesAndLetterCase) {
    Entries entries{{"a", "Mic"}, {"b", "mic"}, {"c", "Mic"}, {"d", "Mic"}, {"e", "Mic #1"}};
    numberDuplicateNames(entries);
    EXPECT_EQ(entries, (Entries{{"a", "Mic #1"}, {"b", "mic"}, {"c", "Mic #2"}, {"d", "Mic #3"},
                                {"e", "Mic #1"}}));
}

TEST(ExchangeLists, ThisSystemHasNoNdiRuntimeAndNoPictureSharing) {
    EXPECT_FALSE(ndiAvailable());
    EXPECT_FALSE(ndiStatusText().isEmpty());
    EXPECT_TRUE(ndiSenders(1500).isEmpty());
    EXPECT_FALSE(pictureSharingSupported());
    EXPECT_TRUE(spoutSenders().isEmpty());
    EXPECT_EQ(spoutLabel(), "Spout");
    EXPECT_TRUE(ndiAboutText().contains("Vizrt NDI AB"));
}

TEST(ExchangeLists, TheScreenShareModeIsOneOfThree) {
    const int mode = screenShareMode();
    EXPECT_TRUE(mode == 0 || mode == 1 || mode == 2);
}

// One session variable set (or unset) while a case runs, put back after it.
class FrontSessionVariable {
  public:
    FrontSessionVariable(const char* name, const char* value) : name_(name) {
        if (qEnvironmentVariableIsSet(name)) {
            saved_ = qgetenv(name);
        }
        if (value != nullptr) {
            qputenv(name, value);
        } else {
            qunsetenv(name);
        }
    }
    ~FrontSessionVariable() {
        if (saved_) {
            qputenv(name_, *saved_);
        } else {
            qunsetenv(name_);
        }
    }
    FrontSessionVariable(const FrontSessionVariable&) = delete;
    FrontSessionVariable& operator=(const FrontSessionVariable&) = delete;

  private:
    const char* name_;
    std::optional<QByteArray> saved_;
};

TEST(ExchangeLists, TheFrontAppReasonIsEmptyOnlyWhereTheWindowInFrontCanBeSeen) {
    const testing::XvfbServer xvfb;
    ASSERT_FALSE(xvfb.name().empty()) << testing::XvfbServer::missing();
    const struct {
        const char* session;
        const char* display;
        const char* reason;
    } cases[] = {
        {"x11", xvfb.name().c_str(), ""},
        {"wayland", xvfb.name().c_str(), "a Wayland desktop doesn't say which window is in front"},
        {"x11", nullptr, "there's no X display to ask"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.session) + " " + (c.display ? c.display : "-"));
        const FrontSessionVariable wayland("WAYLAND_DISPLAY", nullptr);
        const FrontSessionVariable session("XDG_SESSION_TYPE", c.session);
        const FrontSessionVariable display("DISPLAY", c.display);
        EXPECT_EQ(frontAppUnavailableReason(), QString::fromUtf8(c.reason));
    }
}

TEST(ExchangeLists, ANullAnswerIsAnEmptyArray) {
    EXPECT_TRUE(coreJsonArray(nullptr).isEmpty());
}

}  // namespace
}  // namespace tandra
