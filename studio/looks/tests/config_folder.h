#pragma once
// A configuration folder of the test's own, so that no library test reads or writes the user's
// saved looks or another test's.

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tandra::testing_support {

class ConfigFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        qputenv("XDG_CONFIG_HOME", home_.path().toUtf8());
    }
    void TearDown() override { qunsetenv("XDG_CONFIG_HOME"); }

    static void writeFile(const QString& path, const QByteArray& text) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    static QByteArray readFile(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static QJsonArray readArray(const QString& path) {
        return QJsonDocument::fromJson(readFile(path)).array();
    }
    // The library's file made a folder: it can be neither read nor replaced.
    static void blockFile(const QString& path) {
        QFile::remove(path);
        ASSERT_TRUE(QDir().mkpath(path + "/held"));
    }

  private:
    QTemporaryDir home_;
};

}  // namespace tandra::testing_support
