#include "base/persistent_vector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace tandra {
namespace {

using Vector = PersistentVector<std::string>;
using Model = std::vector<std::string>;

static_assert(std::forward_iterator<Vector::const_iterator>);

void expect_same(const Vector& vector, const Model& model) {
    ASSERT_EQ(vector.size(), model.size());
    ASSERT_EQ(vector.empty(), model.empty());
    ASSERT_TRUE(std::equal(vector.begin(), vector.end(), model.begin(), model.end()));
    for (std::size_t i = 0; i < model.size(); i += 37)
        ASSERT_EQ(vector[i], model[i]);
    ASSERT_EQ(vector.at(model.size()), nullptr);
}

// Grows past 32 * 32 + 32 elements (a trie of three levels) and shrinks back, so every push and
// pop of a tail, a leaf and a root level is met on the way up and down.
TEST(PersistentVector, RandomEditsMatchStdVectorAndLeaveSnapshotsUnchanged) {
    std::mt19937 rng(7031);
    std::uniform_int_distribution<int> percent(0, 99);
    Vector vector;
    Model model;
    std::vector<std::pair<Vector, Model>> snapshots;
    std::size_t largest = 0;

    for (int step = 0; step < 5000; ++step) {
        bool growing = step < 2500;
        std::string value = "item " + std::to_string(step) + " long enough to live on the heap";
        int op = percent(rng);
        std::size_t n = model.size();
        std::uniform_int_distribution<std::size_t> index_of(0, n == 0 ? 0 : n - 1);
        if (op < (growing ? 70 : 15)) {
            vector = op % 2 ? vector.push_back(value) : std::move(vector).push_back(value);
            model.push_back(value);
        } else if (op < 80) {
            if (n > 0) {
                vector = std::move(vector).pop_back();
                model.pop_back();
            }
        } else if (op < 90) {
            if (n > 0) {
                std::size_t i = index_of(rng);
                vector = op % 2 ? vector.set(i, value) : std::move(vector).set(i, value);
                model[i] = value;
            }
        } else if (op < 95) {
            std::size_t i = std::uniform_int_distribution<std::size_t>(0, n)(rng);
            vector = vector.insert(i, value);
            model.insert(model.begin() + static_cast<std::ptrdiff_t>(i), value);
        } else if (n > 0) {
            std::size_t i = index_of(rng);
            vector = std::move(vector).erase(i);
            model.erase(model.begin() + static_cast<std::ptrdiff_t>(i));
        }
        ASSERT_NO_FATAL_FAILURE(expect_same(vector, model));
        largest = std::max(largest, model.size());
        if (step % 101 == 0)
            snapshots.emplace_back(vector, model);
    }
    ASSERT_GT(largest, 32u * 32u + 32u);
    for (const auto& [old_vector, old_model] : snapshots) {
        ASSERT_NO_FATAL_FAILURE(expect_same(old_vector, old_model));
    }
}

TEST(PersistentVector, GrowsAndShrinksThroughFourLevels) {
    constexpr std::size_t kCount = 32 * 32 * 32 + 32 + 1;
    PersistentVector<std::size_t> vector;
    for (std::size_t i = 0; i < kCount; ++i)
        vector = std::move(vector).push_back(i);
    const PersistentVector<std::size_t> full = vector;
    std::size_t expected = 0;
    for (std::size_t x : full)
        ASSERT_EQ(x, expected++);
    while (!vector.empty()) {
        ASSERT_EQ(vector.back(), vector.size() - 1);
        vector = std::move(vector).pop_back();
    }
    EXPECT_EQ(full.size(), kCount);
    EXPECT_EQ(full[kCount - 1], kCount - 1);
    EXPECT_EQ(full[1057], 1057u);
}

TEST(PersistentVector, EditsToACopyNeverShowInTheOriginal) {
    Vector original;
    for (int i = 0; i < 100; ++i)
        original = std::move(original).push_back(std::to_string(i));
    const Vector before = original;
    const std::string* held = original.at(5);

    Vector copy = original;
    copy = std::move(copy).set(5, "changed").push_back("new").erase(0).insert(50, "moved");
    Vector shorter = original;
    for (int i = 0; i < 40; ++i)
        shorter = std::move(shorter).pop_back();

    EXPECT_EQ(original, before);
    EXPECT_EQ(*held, "5");
    EXPECT_EQ(original.size(), 100u);
    EXPECT_EQ(original[99], "99");
    EXPECT_EQ(copy[4], "changed");
    EXPECT_EQ(copy[50], "moved");
    EXPECT_EQ(copy.back(), "new");
    EXPECT_EQ(shorter.size(), 60u);

    // A new element pushed onto the original must not appear in the shortened copy's slot.
    Vector grown = original.push_back("100");
    shorter = std::move(shorter).push_back("not 60");
    EXPECT_EQ(grown[60], "60");
    EXPECT_EQ(original[60], "60");
    EXPECT_EQ(shorter[60], "not 60");
}

TEST(PersistentVector, EqualityComparesElements) {
    Vector a = Vector().push_back("x").push_back("y");
    Vector b = Vector().push_back("x").push_back("z").set(1, "y");
    EXPECT_EQ(a, b);
    EXPECT_NE(a, b.pop_back());
    EXPECT_NE(a, b.set(0, "w"));
    EXPECT_EQ(Vector(), a.pop_back().pop_back());
}

}  // namespace
}  // namespace tandra
