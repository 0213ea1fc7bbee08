#include "render/common/orderings/orderings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace tandra::render {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr float nan_f = std::numeric_limits<float>::quiet_NaN();

template <typename T, typename Field>
auto fields(const std::vector<T>& items, Field field) {
    std::vector<std::decay_t<decltype(field(items[0]))>> out;
    for (const T& item : items) {
        out.push_back(field(item));
    }
    return out;
}

TEST(FloatTotalOrder, FromNegativeNanToPositiveNan) {
    const std::vector<double> ascending = {-nan, -inf, -1.5, -0.0, 0.0, 1e-300, 2, inf, nan};
    for (size_t i = 1; i < ascending.size(); ++i) {
        EXPECT_LT(float_order_key(ascending[i - 1]), float_order_key(ascending[i])) << i;
    }
    const std::vector<float> ascending_f = {-nan_f, -1.0f, -0.0f, 0.0f, 1.0f, nan_f};
    for (size_t i = 1; i < ascending_f.size(); ++i) {
        EXPECT_LT(float_order_key(ascending_f[i - 1]), float_order_key(ascending_f[i])) << i;
    }
}

TEST(NeonOrderings, BlobsLettersAndWeights) {
    // Blob 0 is further right on the same row as blob 1; blob 2 is higher whatever its column.
    const std::vector<BlobBounds> bounds = {{30, 5}, {10, 5}, {90, 2}, {10, 5}};
    std::vector<uint64_t> blobs = {0, 1, 2, 3};
    order_blobs_for_reading(blobs, bounds);
    EXPECT_EQ(blobs, (std::vector<uint64_t>{2, 1, 3, 0}));

    std::vector<TextBand> bands = {{20, 30, {1}}, {5, 9, {2}}, {20, 25, {3}}};
    order_bands(bands);
    EXPECT_EQ(fields(bands, [](const TextBand& b) { return b.blobs[0]; }),
              (std::vector<uint64_t>{2, 1, 3}));
    std::vector<uint64_t> ids = {7, 3, 7, 1, 3};
    unique_group_ids(ids);
    EXPECT_EQ(ids, (std::vector<uint64_t>{1, 3, 7}));

    // A group none of whose blobs lies in the band has edge 0 and comes first.
    std::vector<LetterGroupEdge> groups = {{7, 40}, {3, 0}, {5, 40}, {9, 12}};
    order_letter_groups(groups);
    EXPECT_EQ(fields(groups, [](const LetterGroupEdge& g) { return g.id; }),
              (std::vector<uint64_t>{3, 9, 5, 7}));

    // Of 300 groups the 255 heaviest stay; equal weights put the larger id first.
    std::vector<LetterGroupWeight> weights;
    for (uint64_t id = 0; id < 300; ++id) {
        weights.push_back({static_cast<uint32_t>(id / 2), id});
    }
    order_heaviest_groups(weights);
    EXPECT_EQ(weights[0], (LetterGroupWeight{149, 299}));
    EXPECT_EQ(weights[1], (LetterGroupWeight{149, 298}));
    EXPECT_EQ(weights[254], (LetterGroupWeight{22, 45}));
}

TEST(PictureOrderings, KeptEvictedAndUploaded) {
    std::vector<WantedPictureEntry> wanted = {
        {"b.png", 10}, {"tiny.png", 1}, {"a.png", 10}, {"big.png", 900}, {"recent.png", 5}};
    const std::map<std::string, int64_t, std::less<>> last = {{"tiny.png", 100},
                                                              {"recent.png", 200}};
    order_pictures_to_keep(wanted, last);
    // Pictures with a time first, latest first; then size, then path.
    EXPECT_EQ(fields(wanted, [](const WantedPictureEntry& p) { return p.path; }),
              (std::vector<std::string>{"recent.png", "tiny.png", "big.png", "a.png", "b.png"}));

    std::vector<CachedPictureEntry> cached = {
        {50, "z", 1}, {std::nullopt, "y", 1}, {10, "b", 1}, {10, "a", 1}};
    order_pictures_to_evict(cached);
    EXPECT_EQ(fields(cached, [](const CachedPictureEntry& c) { return c.path; }),
              (std::vector<std::string>{"y", "a", "b", "z"}));

    std::vector<std::string> queue = {"p1", "p2", "p3", "p4"};
    const auto key = [](const std::string& upload) { return upload; };
    order_pending_uploads(queue, {}, key);
    EXPECT_EQ(queue, (std::vector<std::string>{"p1", "p2", "p3", "p4"}));
    order_pending_uploads(queue, {"p4", "p2"}, key);
    EXPECT_EQ(queue, (std::vector<std::string>{"p2", "p4", "p1", "p3"}));
}

TEST(ReportOrderings, LargestFirstThenByName) {
    std::vector<MemoryCategoryRow> kinds = {{"z", 1, 14, 0}, {"b", 1, 10, 5}, {"a", 1, 0, 15}};
    order_memory_categories(kinds);
    EXPECT_EQ(fields(kinds, [](const MemoryCategoryRow& r) { return r.name; }),
              (std::vector<std::string>{"a", "b", "z"}));

    std::vector<AllocationLabelRow> labels = {{"b", 1, 5}, {"a", 9, 5}, {"c", 1, 50}};
    order_allocation_labels(labels);
    EXPECT_EQ(fields(labels, [](const AllocationLabelRow& r) { return r.label; }),
              (std::vector<std::string>{"c", "a", "b"}));

    // One late frame outranks any number shown.
    std::vector<MediaStatsRow> media = {
        {"smooth", 100000, 0, 0, 0}, {"late", 1, 1, 0, 0}, {"dry", 5, 0, 0, 1}};
    order_media_rows(media);
    EXPECT_EQ(fields(media, [](const MediaStatsRow& r) { return r.name; }),
              (std::vector<std::string>{"dry", "late", "smooth"}));

    std::vector<CountedRow> screens = {{"a", 1, 1}, {"b", 3, 0}, {"c", 0, 2}};
    order_counted_rows(screens);
    EXPECT_EQ(fields(screens, [](const CountedRow& r) { return r.name; }),
              (std::vector<std::string>{"b", "a", "c"}));

    std::vector<TimedName> stages = {{"a", 1.5}, {"b", nan}, {"c", 3}};
    order_timed_names(stages);
    EXPECT_EQ(fields(stages, [](const TimedName& r) { return r.name; }),
              (std::vector<std::string>{"b", "c", "a"}));

    std::vector<std::string> names = {"ab", "B", "a"};
    order_texts(names);
    EXPECT_EQ(names, (std::vector<std::string>{"B", "a", "ab"}));
}

TEST(LayoutOrderings, CaptureLayersByHundredths) {
    // Centres that differ only in the third decimal of x are ordered by y.
    std::vector<CaptureLayerCentre> layers = {
        {Uuid{{1}}, 10.004, 5}, {Uuid{{2}}, 10.001, 1}, {Uuid{{3}}, 2, 9}, {Uuid{{4}}, nan, 0}};
    order_capture_layers(layers);
    EXPECT_EQ(fields(layers, [](const CaptureLayerCentre& l) { return l.source.bytes[0]; }),
              (std::vector<uint8_t>{4, 3, 2, 1}));
    EXPECT_EQ(hundredths_key(0.005), 1);
    EXPECT_EQ(hundredths_key(-0.005), -1);
    EXPECT_EQ(hundredths_key(inf), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(hundredths_key(-inf), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(hundredths_key(nan), 0);
}

TEST(LayoutOrderings, WallTilesPartsAndSamplesWithNan) {
    // The emphasised tile last; a positive NaN after every number, a negative one before.
    std::vector<WallTileOrder> tiles = {{0, 0}, {1, 0.5f}, {2, nan_f}, {3, 0}, {4, -nan_f}};
    order_wall_tiles(tiles);
    EXPECT_EQ(fields(tiles, [](const WallTileOrder& t) { return t.tile; }),
              (std::vector<size_t>{4, 0, 3, 1, 2}));

    std::vector<PartBox> parts = {{0, 1, 1}, {1, nan, 1}, {2, 4, 4}, {3, -nan, 1}};
    order_parts_by_size(parts);
    EXPECT_EQ(fields(parts, [](const PartBox& p) { return p.part; }),
              (std::vector<size_t>{1, 2, 0, 3}));

    std::vector<float> samples = {0.5f, nan_f, -1, 0.25f};
    order_samples(samples);
    EXPECT_EQ(samples[0], -1);
    EXPECT_EQ(samples[2], 0.5f);
    EXPECT_TRUE(std::isnan(samples[3]));
}

TEST(LayoutOrderings, MovePairsAndAppearingLayers) {
    std::vector<MovePairCandidate> pairs = {{5, 2, 1, 9}, {5, 1, 1, 7}, {5, 1, 1, 3},
                                            {0, 0, 3, 0}, {9, 9, 0, 9}, {nan, 0, 1, 0}};
    order_move_pairs(pairs);
    EXPECT_EQ(fields(pairs, [](const MovePairCandidate& p) { return p.incoming; }),
              (std::vector<uint64_t>{9, 3, 7, 9, 0, 0}));
    EXPECT_TRUE(std::isnan(pairs[4].distance));

    std::vector<AppearingLayer> appearing = {
        {0, 4}, {1, std::nullopt}, {2, 1}, {3, 4}, {4, std::nullopt}};
    order_appearing_layers(appearing);
    EXPECT_EQ(fields(appearing, [](const AppearingLayer& l) { return l.layer; }),
              (std::vector<size_t>{1, 4, 2, 0, 3}));
}

TEST(TextOrderings, FacesFamiliesAndIds) {
    std::vector<FontFaceChoice> faces = {{0, FaceStyle::italic, 400},
                                         {1, FaceStyle::normal, 700},
                                         {2, FaceStyle::normal, 300},
                                         {3, FaceStyle::oblique, 500},
                                         {4, FaceStyle::normal, 500}};
    order_font_faces(faces, 400);
    // 300 and 500 are both 100 away: the database's order stays.
    EXPECT_EQ(fields(faces, [](const FontFaceChoice& f) { return f.face; }),
              (std::vector<size_t>{2, 4, 1, 0, 3}));

    std::vector<std::string> families = {"b", "A", "a"};
    order_case_free(families);
    EXPECT_EQ(families, (std::vector<std::string>{"A", "a", "b"}));
    // The full mapping: capital sigma, final sigma and the Kelvin sign compare as lower case.
    EXPECT_FALSE(case_free_less("ΟΔΟΣ", "οδος"));
    EXPECT_FALSE(case_free_less("οδος", "ΟΔΟΣ"));
    EXPECT_TRUE(case_free_less("\xe2\x84\xaa", "l"));  // KELVIN SIGN lowers to k
    std::vector<std::string> mixed = {"Zeta", "alpha", "Ärger", "beta"};
    order_case_free(mixed);
    EXPECT_EQ(mixed, (std::vector<std::string>{"alpha", "beta", "Zeta", "Ärger"}));

    std::vector<Uuid> ids = {Uuid{{2}}, Uuid{{1, 9}}, Uuid{{1, 2}}};
    order_ids(ids);
    EXPECT_EQ(ids, (std::vector<Uuid>{Uuid{{1, 2}}, Uuid{{1, 9}}, Uuid{{2}}}));
}

}  // namespace
}  // namespace tandra::render
