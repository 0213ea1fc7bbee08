// The wheel as the program guards it in every window: over each box, number field and slider of
// the studio's dialogs and panels that hasn't the focus, a wheel turn changes no value and nothing
// saved (the settings file, the theme file, the remote-control settings, the collection), and it
// scrolls the list or form that holds the field instead. The box a window focuses as it opens is
// left alone too, until the user clicks into it.

#include <gtest/gtest.h>

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <utility>

#include "core/core_client.h"
#include "ffi/tandra_core.h"
#include "inspector/inspector_panel.h"
#include "library/dynamic/library_window.h"
#include "settings/canvas_size_dialog.h"
#include "settings/frame_rate_dialog.h"
#include "settings/remote_control_dialog.h"
#include "sources/manager/sources_manager.h"
#include "testing/qt_eventually.h"
#include "testing/scratch_settings.h"
#include "testing/studio_fixture.h"
#include "testing/turn_wheel.h"
#include "theme/engine/theme_file_writer.h"
#include "theme/studio/theme_studio.h"
#include "theme/theme_manager.h"
#include "theme/wheel_guard.h"
#include "window/live/recording_settings_dialog.h"
#include "window/live/replay_settings_dialog.h"

namespace tandra {
namespace wheel_everywhere {

using testing_support::eventually;

const QString libraryId = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000f001");

// Theme Studio's pause before a save, held until the test lets it end.
class HeldPause : public WriterTimer {
  public:
    void start(int) override { pending = true; }
    void stop() override { pending = false; }
    void end() {
        if (std::exchange(pending, false) && fired) {
            fired();
        }
    }
    bool pending = false;
};

// Every file below the folders, with its bytes.
QMap<QString, QByteArray> filesIn(const QStringList& folders) {
    QMap<QString, QByteArray> files;
    for (const QString& folder : folders) {
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            files.insert(file.fileName(), file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable"));
        }
    }
    return files;
}

// A box, a number field or a slider (not a scroll bar) of the window itself, shown and live.
bool triedOn(QWidget* widget, QWidget* window) {
    const bool value = qobject_cast<QComboBox*>(widget) != nullptr || qobject_cast<QAbstractSpinBox*>(widget) != nullptr ||
                       (qobject_cast<QAbstractSlider*>(widget) != nullptr && qobject_cast<QScrollBar*>(widget) == nullptr);
    return value && widget->window() == window && widget->isVisibleTo(window) && widget->isEnabled();
}

QString valueOf(QWidget* widget) {
    if (auto* box = qobject_cast<QComboBox*>(widget)) {
        return QString::number(box->currentIndex()) + QLatin1Char(' ') + box->currentText();
    }
    if (auto* number = qobject_cast<QAbstractSpinBox*>(widget)) {
        return number->text();
    }
    return QString::number(qobject_cast<QAbstractSlider*>(widget)->value());
}

QString nameOf(QWidget* widget) {
    const QString name = widget->accessibleName().isEmpty() ? widget->objectName() : widget->accessibleName();
    return QStringLiteral("%1 \"%2\" (%3)").arg(QString::fromLatin1(widget->metaObject()->className()), name,
                                              valueOf(widget));
}

void clearFocus() {
    if (QWidget* focused = QApplication::focusWidget()) {
        focused->clearFocus();
    }
}

// The wheel turned down and up again over each field of the window that hasn't the focus: what
// changed, took the focus or was made again, one line each; `tried` counts the fields.
QStringList wheelOverEachField(QWidget* window, int& tried) {
    QStringList faults;
    QList<QPointer<QWidget>> fields;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (triedOn(widget, window)) {
            fields << widget;
        }
    }
    for (const QPointer<QWidget>& field : fields) {
        if (field.isNull() || !triedOn(field, window)) {
            continue;
        }
        const QString name = nameOf(field);
        const QString before = valueOf(field);
        clearFocus();
        ++tried;
        // Looked at after each turn: a turn down and one up would hide each other.
        for (const int delta : {-120, 120, 120}) {
            testing_support::turnWheel(field, delta);
            QCoreApplication::processEvents();
            if (field.isNull()) {
                faults << name + QStringLiteral(": the wheel made its row again");
                break;
            }
            if (valueOf(field) != before) {
                faults << name + QStringLiteral(": the wheel changed it to ") + valueOf(field);
                break;
            }
            if (field->hasFocus()) {
                faults << name + QStringLiteral(": the wheel gave it the focus");
                break;
            }
        }
    }
    return faults;
}

// Over the first field in view of each scroll area that can scroll, one turn down scrolls it;
// the areas that did, by their class and name.
QStringList scrolledByTheWheel(QWidget* window) {
    QStringList scrolled;
    for (QAbstractScrollArea* area : window->findChildren<QAbstractScrollArea*>()) {
        QScrollBar* bar = area->verticalScrollBar();
        if (!area->isVisibleTo(window) || bar->maximum() == 0) {
            continue;
        }
        bar->setValue(0);
        QCoreApplication::processEvents();
        QWidget* inView = nullptr;
        for (QWidget* widget : area->viewport()->findChildren<QWidget*>()) {
            const QPoint centre = widget->mapTo(area->viewport(), widget->rect().center());
            if (triedOn(widget, window) && area->viewport()->rect().contains(centre)) {
                inView = widget;
                break;
            }
        }
        if (inView == nullptr) {
            continue;
        }
        clearFocus();
        testing_support::turnWheel(inView, -120);
        QCoreApplication::processEvents();
        if (bar->value() > 0) {
            scrolled << QString::fromLatin1(area->metaObject()->className()) + QLatin1Char(' ') + area->objectName();
        }
    }
    return scrolled;
}

// A window of the studio as a user opens it, and what brings its pending saves to disk.
struct Opened {
    std::unique_ptr<QWidget> window;
    std::function<void()> save = [] {};
};

class WheelEverywhere : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(settings.isValid() && data.isValid() && remote.isValid());
        testing_support::keepSettingsIn(settings.path());
        QSettings().setValue(QStringLiteral("recording/encoder"), QStringLiteral("auto"));
        savedData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        ASSERT_TRUE(QDir().mkpath(ThemeManager::userThemesDir()));
        ThemeManager::instance().rescan();
        ASSERT_TRUE(ThemeManager::instance().apply("studio-dark"));
        scenes = testing_support::openTwoScenes(client);
        ASSERT_TRUE(client.transact(
            "New library",
            QJsonArray{QJsonObject{
                {"cmd", "create_source"},
                {"id", libraryId},
                {"type_id", "tandra.dynamic"},
                {"name", "Seasons"},
                {"props", QJsonObject{{"values", QJsonObject{{"library",
                                                              QJsonObject{{"t", "opaque"},
                                                                          {"v", QJsonObject{{"changes_by", "date"}}}}}}}}}}}));
        // The remote-control service keeps its settings file only when it runs.
        qunsetenv("TANDRA_NO_REMOTE_SERVER");
        const QByteArray folder = remote.path().toUtf8();
        core_free_string(core_remote_start(folder.constData(), "1.0.0", [](void*, uint64_t, const char*) {}, nullptr));
        // As the program starts.
        wheelguard::guardEveryWindow(true);
    }
    void TearDown() override {
        wheelguard::guardEveryWindow(false);
        core_remote_stop();
        qputenv("TANDRA_NO_REMOTE_SERVER", "1");
        ThemeManager& themes = ThemeManager::instance();
        themes.clearDraft(QStringLiteral("my-studio-dark"));
        QDir(ThemeManager::userThemesDir()).removeRecursively();
        themes.rescan();
        themes.apply("studio-dark");
        QSettings().clear();
        if (savedData.isNull()) {
            qunsetenv("XDG_DATA_HOME");
        } else {
            qputenv("XDG_DATA_HOME", savedData);
        }
    }

    QTemporaryDir settings;
    QTemporaryDir data;
    QTemporaryDir remote;
    QByteArray savedData;
    CoreClient client;
    testing_support::TwoScenes scenes;
};

TEST_F(WheelEverywhere, AFieldWithoutTheFocusKeepsItsValueAndTheWheelScrollsWhatHoldsIt) {
    const struct {
        const char* name;
        std::function<Opened()> open;
        QSize size;
        bool scrolls;  // a list or form that holds fields and scrolls
    } cases[] = {
        {"Settings › Recording…", [&] { return Opened{std::make_unique<RecordingSettingsDialog>(client)}; },
         {520, 560}, false},
        {"Settings › Replay buffer…",
         [&] { return Opened{std::make_unique<ReplaySettingsDialog>(client, nullptr)}; }, {520, 480}, false},
        {"the canvas size", [] { return Opened{std::make_unique<CanvasSizeDialog>(QSize(1920, 1080), "Canvas size")}; },
         {480, 360}, false},
        {"the frame rate", [] { return Opened{std::make_unique<FrameRateDialog>(CanvasRate{})}; }, {480, 360}, false},
        {"Theme Studio",
         [&] {
             auto pause = std::make_unique<HeldPause>();
             HeldPause* held = pause.get();
             return Opened{std::make_unique<ThemeStudio>(QString(), nullptr, std::move(pause)),
                           [held] { held->end(); }};
         },
         {1100, 640}, true},
        {"Sources & Scenes",
         [&] { return Opened{std::make_unique<SourcesManager>(client, SourcesManager::Callbacks{})}; },
         {760, 520}, false},
        {"the library window", [&] { return Opened{std::make_unique<DynamicLibraryWindow>(client, libraryId)}; },
         {900, 600}, false},
        {"Remote control", [&] { return Opened{std::make_unique<RemoteControlDialog>(nullptr)}; }, {640, 320}, true},
        {"the inspector",
         [&] {
             auto panel = std::make_unique<InspectorPanel>(client);
             panel->showItem(testing_support::redLayer);
             return Opened{std::move(panel)};
         },
         {320, 360}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Opened opened = c.open();
        QWidget* window = opened.window.get();
        window->resize(c.size);
        window->show();
        ASSERT_TRUE(testing_support::exposed(window));
        QCoreApplication::processEvents();
        opened.save();
        QSettings().sync();
        const QStringList folders{settings.path(), ThemeManager::userThemesDir(), remote.path()};
        const QMap<QString, QByteArray> saved = filesIn(folders);
        ASSERT_FALSE(saved.isEmpty());
        const QJsonObject collection = client.readers().collection();

        int tried = 0;
        const QStringList faults = wheelOverEachField(window, tried);
        EXPECT_EQ(faults, QStringList());
        EXPECT_GT(tried, 0);
        const QStringList scrolled = scrolledByTheWheel(window);
        EXPECT_EQ(!scrolled.isEmpty(), c.scrolls) << scrolled.join(", ").toStdString();

        opened.save();
        QSettings().sync();
        const QMap<QString, QByteArray> after = filesIn(folders);
        EXPECT_EQ(after.keys(), saved.keys());
        for (auto it = saved.begin(); it != saved.end(); ++it) {
            EXPECT_TRUE(after.value(it.key()) == it.value()) << it.key().toStdString() << " was written";
        }
        EXPECT_EQ(client.readers().collection(), collection);
    }
}

// Settings › Replay buffer… just opened: its first box, the canvas, has the focus the window gave
// it. A notch over it changes neither the box nor, after OK, the settings file; once clicked into,
// the box takes the wheel.
TEST_F(WheelEverywhere, TheBoxAWindowFocusedAsItOpenedTakesTheWheelOnlyOnceClickedInto) {
    QSettings().setValue(QStringLiteral("replay/canvas"), QStringLiteral("main"));
    QSettings().setValue(QStringLiteral("replay/seconds"), 30);
    QSettings().sync();
    const QMap<QString, QByteArray> saved = filesIn({settings.path()});
    {
        ReplaySettingsDialog dialog(client, nullptr);
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(testing_support::active(&dialog));
        QComboBox* canvas = dialog.canvasBox();
        ASSERT_TRUE(eventually([&] { return canvas->hasFocus(); }));
        testing_support::turnWheel(canvas, -120);
        QCoreApplication::processEvents();
        EXPECT_EQ(canvas->currentData().toString(), "main");
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        QSettings().sync();
        EXPECT_EQ(QSettings().value(QStringLiteral("replay/canvas")).toString(), "main");
        EXPECT_TRUE(filesIn({settings.path()}) == saved) << "the settings file was written";
    }
    ReplaySettingsDialog dialog(client, nullptr);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(testing_support::active(&dialog));
    QComboBox* canvas = dialog.canvasBox();
    // The click opens the box's list; it closes unchanged, and the focus comes back to the box.
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, canvas->rect().center());
    canvas->hidePopup();
    ASSERT_TRUE(eventually([&] { return canvas->hasFocus(); }));
    EXPECT_EQ(canvas->currentData().toString(), "main");
    testing_support::turnWheel(canvas, -120);
    QCoreApplication::processEvents();
    EXPECT_EQ(canvas->currentData().toString(), "vertical");
}

// Sources & Scenes opens with the focus on its tab bar; a notch over the tabs leaves Sources
// shown. Tabbed into, the tab bar takes the wheel.
TEST_F(WheelEverywhere, TheTabsOfSourcesAndScenesSwitchOnTheWheelOnlyOnceTabbedInto) {
    SourcesManager window(client, SourcesManager::Callbacks{});
    window.show();
    window.activateWindow();
    ASSERT_TRUE(testing_support::active(&window));
    auto* tabs = window.findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->tabText(tabs->currentIndex()), "Sources");
    ASSERT_TRUE(eventually([&] { return tabs->hasFocus(); }));
    for (const int delta : {-120, 120}) {
        testing_support::turnWheel(tabs, delta);
        QCoreApplication::processEvents();
        EXPECT_EQ(tabs->tabText(tabs->currentIndex()), "Sources") << delta;
    }
    tabs->clearFocus();
    tabs->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(tabs->hasFocus());
    testing_support::turnWheel(tabs, -120);
    QCoreApplication::processEvents();
    EXPECT_EQ(tabs->tabText(tabs->currentIndex()), "Scenes");
}

}  // namespace wheel_everywhere
}  // namespace tandra
