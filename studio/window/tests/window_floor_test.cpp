// The window's floor from the theme within the screen, the program panel kept whole as it moves
// between panels, and a quit that closes the dialogs and the window or is called off.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QMainWindow>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "diagnostics/quit_watchdog.h"
#include "testing/qt_printers.h"
#include "testing/scratch_settings.h"
#include "theme/theme_manager.h"
#include "window/window_floor.h"

namespace tandra {
namespace {

// Every warning and info line written while it lives.
class FloorLogLines {
  public:
    FloorLogLines() { previous_ = qInstallMessageHandler(&FloorLogLines::keep); }
    ~FloorLogLines() {
        qInstallMessageHandler(previous_);
        lines().clear();
    }
    static QStringList& lines() {
        static QStringList kept;
        return kept;
    }
    int count(const QString& line) const { return lines().count(line); }

  private:
    static void keep(QtMsgType, const QMessageLogContext&, const QString& text) { lines() << text; }
    QtMessageHandler previous_ = nullptr;
};

class WindowFloorTheme : public testing::Test {
  protected:
    void SetUp() override {
        savedDataHome_ = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", data_.path().toUtf8());
        testing_support::keepSettingsIn(settings_.path());
        ASSERT_TRUE(QDir().mkpath(ThemeManager::userThemesDir()));
    }
    void TearDown() override {
        ThemeManager& themes = ThemeManager::instance();
        themes.rescan();
        themes.apply(QStringLiteral("studio-dark"));
        QSettings().clear();
        if (savedDataHome_.isNull()) {
            qunsetenv("XDG_DATA_HOME");
        } else {
            qputenv("XDG_DATA_HOME", savedDataHome_);
        }
    }
    void applyTheme(const QString& id, const QByteArray& tokens) {
        QFile file(ThemeManager::userThemesDir() + "/" + id + ".json");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"format": "tandra-theme/1", "id": ")" + id.toUtf8() + R"(", "extends": "studio-dark", "tokens": )" +
                   tokens + "}");
        file.close();
        ThemeManager::instance().rescan();
        ASSERT_TRUE(ThemeManager::instance().apply(id));
    }
    static QString token(const char* dimension) {
        return QStringLiteral("metric.window.min-%1.%2")
            .arg(QString::fromLatin1(dimension), WindowFloor::platformWord());
    }

    QTemporaryDir data_;
    QTemporaryDir settings_;
    QByteArray savedDataHome_;
};

TEST(WindowFloorLimit, TheThemeWithinTheScreenAndNeverBelowTheHint) {
    struct Case {
        int theme, hint, screen;
        int floor;
        const char* why;
    };
    const Case cases[] = {
        {0, 700, 1000, 0, "no theme value: no floor, not even the hint"},
        {-5, 700, 1000, 0, "a negative theme value is none"},
        {600, 400, 1000, 600, "the theme above the hint"},
        {600, 800, 1000, 800, "the hint above the theme"},
        {1200, 300, 1000, 1000, "a theme larger than the screen gets the screen"},
        {1200, 1100, 1000, 1100, "the hint still counts above the screen"},
        {1200, 300, 0, 1200, "no screen: the theme as it asks"},
    };
    QWidget window;
    WindowFloor floor(&window);
    for (const Case& c : cases) {
        EXPECT_EQ(floor.limit(c.theme, c.hint, c.screen, "width"), c.floor) << c.why;
    }
}

TEST(WindowFloorLimit, AThemeLargerThanTheScreenIsWarnedOnceForEachMessage) {
    QWidget window;
    WindowFloor floor(&window);
    FloorLogLines log;
    for (int i = 0; i < 3; ++i) {
        floor.limit(1200, 0, 1000, "width");
    }
    floor.limit(900, 0, 800, "height");
    floor.limit(1200, 0, 1000, "width");
    EXPECT_EQ(log.count("window: the theme asks for a width of at least 1200 px, the screen has "
                        "1000: using 1000"),
              2)
        << "once, then once more after another message came between";
    EXPECT_EQ(log.count("window: the theme asks for a height of at least 900 px, the screen has "
                        "800: using 800"),
              1);
}

TEST_F(WindowFloorTheme, TheWindowTakesTheThemesFloorCutToItsScreen) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* content = new QWidget;
    content->setMinimumSize(120, 90);
    layout->addWidget(content);
    WindowFloor floor(&window);
    window.show();
    const QRect screen = window.screen()->availableGeometry();
    ASSERT_GT(screen.width(), 0);

    FloorLogLines log;
    applyTheme("tall", "{\"" + token("height").toUtf8() + "\": 400, \"" +
                           token("width").toUtf8() + "\": " +
                           QByteArray::number(screen.width() + 200) + "}");
    EXPECT_EQ(window.minimumSize(), QSize(screen.width(), 400));
    for (int i = 0; i < 3; ++i) {
        QEvent request(QEvent::LayoutRequest);
        QApplication::sendEvent(&window, &request);
    }
    EXPECT_EQ(log.count(QStringLiteral("window: the theme asks for a width of at least %1 px, the "
                                       "screen has %2: using %2")
                            .arg(screen.width() + 200)
                            .arg(screen.width())),
              1)
        << "not at every layout request";

    applyTheme("narrow", "{\"" + token("height").toUtf8() + "\": 40}");
    EXPECT_EQ(window.minimumSize().width(), 0) << "no width token: no width floor";
    EXPECT_EQ(window.minimumSize().height(), 360) << "the theme's 40 is raised to the least a theme may ask";
}

TEST(KeepContentWhole, TheProgramsPanelFitsItsContentAndLetsGoWhenItMoves) {
    QMainWindow host;
    auto* first = new QDockWidget("First", &host);
    auto* second = new QDockWidget("Second", &host);
    host.addDockWidget(Qt::LeftDockWidgetArea, first);
    host.addDockWidget(Qt::RightDockWidgetArea, second);
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(5, 7, 11, 13);
    auto* content = new QWidget;
    content->setMinimumSize(200, 150);
    layout->addWidget(content);
    first->setWidget(holder);
    KeepContentWhole keep(content);
    keep.update();
    EXPECT_EQ(first->minimumSize(), QSize(200 + 5 + 11, 150 + 7 + 13));

    auto* title = new QWidget;
    title->setMinimumHeight(24);
    title->setFixedHeight(24);
    second->setTitleBarWidget(title);
    auto* other = new QWidget;
    auto* otherLayout = new QVBoxLayout(other);
    otherLayout->setContentsMargins(0, 0, 0, 0);
    second->setWidget(other);
    content->setParent(other);
    otherLayout->addWidget(content);
    keep.update();
    EXPECT_EQ(first->minimumSize(), QSize(0, 0)) << "the panel it left is let go";
    EXPECT_EQ(second->minimumSize(), QSize(200, 150 + 24)) << "the title bar counts";
}

// A dialog that refuses to close, or closes when asked.
class QuitTestDialog : public QDialog {
  public:
    explicit QuitTestDialog(bool refuses) : refuses_(refuses) {
        setWindowModality(Qt::ApplicationModal);
    }

  protected:
    void closeEvent(QCloseEvent* event) override {
        if (refuses_) {
            event->ignore();
        } else {
            QDialog::closeEvent(event);
        }
    }

  private:
    bool refuses_;
};

TEST(QuitThroughMainWindow, ClosesTheDialogsThenTheWindowOrIsCalledOff) {
    struct Case {
        bool dialogRefuses;
        bool mayBeRefused;
        bool consumed;
        bool windowStays;
        const char* why;
    };
    const Case cases[] = {
        {true, true, true, true, "a dialog that refuses calls the quit off"},
        {false, true, false, false, "the dialog closes, then the window; the quit goes on"},
        {true, false, false, false, "an end the system asked for closes the window over a dialog that refuses"},
    };
    for (const Case& c : cases) {
        QWidget window;
        window.show();
        QuitThroughMainWindow quit(&window);
        QuitTestDialog dialog(c.dialogRefuses);
        dialog.show();
        ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
        FloorLogLines log;
        if (!c.mayBeRefused) {
            shutdown::begin(QStringLiteral("quit on SIGTERM"), QuitThroughMainWindow::kQuitLimitMs, 0, false);
        }
        QEvent event(QEvent::Quit);
        EXPECT_EQ(quit.eventFilter(qApp, &event), c.consumed) << c.why;
        EXPECT_EQ(window.isVisible(), c.windowStays) << c.why;
        EXPECT_EQ(dialog.isVisible(), c.dialogRefuses) << c.why;
        const bool calledOff = c.consumed;
        EXPECT_EQ(log.count("shutdown: the quit was called off; the quit watch is cancelled"), calledOff ? 1 : 0)
            << c.why;
        EXPECT_EQ(shutdown::watching(), !calledOff) << c.why;
        shutdown::end();
        dialog.setModal(false);
        dialog.hide();
    }
}

TEST(QuitThroughMainWindow, PassesWhatIsNotAQuitOfAShownWindow) {
    QWidget window;
    QuitThroughMainWindow quit(&window);
    QEvent event(QEvent::Quit);
    EXPECT_FALSE(quit.eventFilter(qApp, &event)) << "the window is not shown";
    EXPECT_FALSE(shutdown::watching());
    window.show();
    QEvent other(QEvent::Close);
    EXPECT_FALSE(quit.eventFilter(qApp, &other));
    EXPECT_TRUE(window.isVisible());
}

}  // namespace
}  // namespace tandra
