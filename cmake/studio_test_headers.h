#pragma once
// What the front end's test files read beside the studio's own headers: GoogleTest's and Qt
// Test's headers.
#include "studio_headers.h"
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
