// Naming new themes, and writing a theme's file after the editing pauses.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSet>
#include <QTemporaryDir>

#include "testing/qt_printers.h"
#include "theme/engine/theme_file_writer.h"
#include "theme/engine/theme_ids.h"

namespace tandra {
namespace {

TEST(ThemeIds, SlugsFromNames) {
    struct Case {
        QString name;
        QString slug;
    };
    const Case cases[] = {
        {"Night Owl!", "night-owl"},
        {"  - -- ", "my-theme"},
        {"", "my-theme"},
        {"Café", "cafe"},
        {"Crème", "cre-me"},
        {QString(100, 'A'), QString(64, 'a')},
        {QString(63, 'a') + "-b", QString(63, 'a')},
        {"ﬁne ①", "fine-1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(themeSlug(c.name), c.slug) << c.name.toStdString();
}

TEST(ThemeIds, AnIdNotYetTaken) {
    QSet<QString> taken{"night-owl"};
    const auto isTaken = [&taken](const QString& id) { return taken.contains(id); };
    EXPECT_EQ(uniqueThemeId("Night Owl", {}), "night-owl");
    EXPECT_EQ(uniqueThemeId("Night Owl", isTaken), "night-owl-2");
    taken.insert("night-owl-2");
    EXPECT_EQ(uniqueThemeId("Night Owl", isTaken), "night-owl-3");
    // The suffix replaces the last characters of a long slug, and a dash left before it goes.
    const QString longName = QString(61, 'a') + "-bcd";
    taken = {themeSlug(longName)};
    const QString unique = uniqueThemeId(longName, isTaken);
    EXPECT_EQ(unique, QString(61, 'a') + "-2");
    EXPECT_LE(unique.size(), 64);
    EXPECT_TRUE(isValidThemeId(unique));
}

TEST(ThemeIds, TypedIdsAndNamePatterns) {
    EXPECT_TRUE(isValidThemeId("my-theme"));
    EXPECT_TRUE(isValidThemeId(QString(64, 'a')));
    EXPECT_FALSE(isValidThemeId(QString(65, 'a')));
    EXPECT_FALSE(isValidThemeId(" my-theme "));
    EXPECT_FALSE(isValidThemeId("-a"));
    EXPECT_EQ(applyNamePattern("Studio Dark", "My %1"), "My Studio Dark");
    EXPECT_EQ(applyNamePattern("my studio dark", "My %1"), "my studio dark");
    EXPECT_EQ(applyNamePattern("My", "My %1"), "My My");
    EXPECT_EQ(applyNamePattern("  Ocean ", "%1"), "Ocean");
    EXPECT_EQ(applyNamePattern("Ocean", "Copy"), "Copy");
}

// A clock the test moves by hand; the writer's pause fires when its time comes.
class ManualClock {
public:
    class Timer : public WriterTimer {
    public:
        explicit Timer(ManualClock& clock) : clock_(clock) {}
        void start(int milliseconds) override { clock_.due_ = clock_.now_ + milliseconds; }
        void stop() override { clock_.due_ = -1; }
        ManualClock& clock_;
    };

    std::unique_ptr<WriterTimer> timer() {
        auto made = std::make_unique<Timer>(*this);
        timer_ = made.get();
        return made;
    }

    void advance(int milliseconds) {
        const qint64 until = now_ + milliseconds;
        while (due_ >= 0 && due_ <= until) {
            now_ = due_;
            due_ = -1;
            timer_->fired();
        }
        now_ = until;
    }

    qint64 now_ = 0;
    qint64 due_ = -1;
    Timer* timer_ = nullptr;
};

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(ThemeFileWriter, ABurstOfEditsWritesOnceAfterThePause) {
    QTemporaryDir dir;
    ManualClock clock;
    ThemeFileWriter writer(nullptr, clock.timer());
    writer.path = dir.filePath("night-owl.json");
    QSignalSpy written(&writer, &ThemeFileWriter::written);
    writer.schedule("first");
    clock.advance(300);
    writer.schedule("second");
    clock.advance(399);
    EXPECT_EQ(written.count(), 0);
    EXPECT_FALSE(QFile::exists(writer.path));
    clock.advance(1);
    ASSERT_EQ(written.count(), 1);
    EXPECT_EQ(written.first().first().toString(), writer.path);
    EXPECT_EQ(contentOf(writer.path), "second");
    clock.advance(5000);
    EXPECT_EQ(written.count(), 1);
    // Nothing pending: true and nothing written; the same text again: no write, no signal.
    EXPECT_TRUE(writer.flush());
    writer.schedule("second");
    EXPECT_TRUE(writer.flush());
    EXPECT_EQ(written.count(), 1);
    EXPECT_FALSE(writer.hasPending());
    EXPECT_EQ(writer.lastWritten(), "second");
    // A discarded text never reaches the file, not even when the pause would have come.
    writer.schedule("third");
    writer.discard();
    clock.advance(5000);
    EXPECT_TRUE(writer.flush());
    EXPECT_EQ(contentOf(writer.path), "second");
    EXPECT_EQ(writer.lastWritten(), "second");
}

TEST(ThemeFileWriter, AFolderThatCantBeWrittenKeepsTheTextForTheNextTry) {
    QTemporaryDir dir;
    const QString blocker = dir.filePath("themes");
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ManualClock clock;
    ThemeFileWriter writer(nullptr, clock.timer());
    writer.path = blocker + "/mine.json";
    QSignalSpy failed(&writer, &ThemeFileWriter::failed);
    QSignalSpy written(&writer, &ThemeFileWriter::written);
    writer.schedule("{}\n");
    EXPECT_FALSE(writer.flush());
    ASSERT_EQ(failed.count(), 1);
    EXPECT_TRUE(failed.first().first().toString().startsWith(
        "Couldn't save " + QDir::toNativeSeparators(writer.path) + ": "));
    EXPECT_TRUE(writer.hasPending());
    // No timer runs after a failure.
    clock.advance(10000);
    EXPECT_EQ(failed.count(), 1);

    ASSERT_TRUE(QFile::remove(blocker));
    ASSERT_TRUE(QDir().mkpath(blocker));
    EXPECT_TRUE(writer.flush());
    EXPECT_EQ(written.count(), 1);
    EXPECT_EQ(contentOf(writer.path), "{}\n");
    EXPECT_EQ(QDir(blocker).entryList(QDir::Files), QStringList{"mine.json"});
}

}  // namespace
}  // namespace tandra
