// The rules by which one present device counts as a stored one.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/devices/device_match_rules.h"

namespace tandra {
namespace {

DeviceIdentity device(std::string name) {
    DeviceIdentity d;
    d.device_class = "video";
    d.backend = "dshow";
    d.name = std::move(name);
    return d;
}

TEST(DeviceMatchRules, SerialNeedsTheStoredUsbIdsOrElseEqualModels) {
    DeviceIdentity stored = device("Cam");
    stored.serial = "s1";
    stored.model = "A";
    DeviceIdentity candidate = stored;
    candidate.model = "B";
    EXPECT_FALSE(matches_by_serial("s1", stored, candidate));
    stored.model.reset();
    candidate.model.reset();
    EXPECT_TRUE(matches_by_serial("s1", stored, candidate));
    candidate.model = "B";  // a model on one side only is not compared
    EXPECT_TRUE(matches_by_serial("s1", stored, candidate));

    stored.vendor_id = 1;
    stored.product_id = 2;
    stored.model = "A";
    candidate.vendor_id = 1;
    candidate.product_id = 2;
    EXPECT_TRUE(matches_by_serial("s1", stored, candidate));  // ids known: models not compared
    candidate.product_id = 3;
    EXPECT_FALSE(matches_by_serial("s1", stored, candidate));
    candidate.product_id.reset();
    EXPECT_FALSE(matches_by_serial("s1", stored, candidate));
    candidate.product_id = 2;
    candidate.serial = "S1";
    EXPECT_FALSE(matches_by_serial("s1", stored, candidate));
}

TEST(DeviceMatchRules, AStoredInstanceMustBeMatchedAnAbsentOneIsIgnored) {
    DeviceIdentity stored = device("Cam");
    stored.serial = "s1";
    stored.location = "L";
    DeviceIdentity candidate = stored;
    for (const char* instance : {"00", "01"}) {
        candidate.instance = instance;
        EXPECT_TRUE(matches_by_serial("s1", stored, candidate));
        EXPECT_TRUE(matches_by_location("L", stored, candidate));
    }
    stored.instance = "00";
    EXPECT_FALSE(matches_by_serial("s1", stored, candidate));
    EXPECT_FALSE(matches_by_location("L", stored, candidate));
    candidate.instance.reset();
    EXPECT_FALSE(matches_by_serial("s1", stored, candidate));
    EXPECT_FALSE(matches_by_location("L", stored, candidate));
    candidate.instance = "00";
    EXPECT_TRUE(matches_by_serial("s1", stored, candidate));
    EXPECT_TRUE(matches_by_location("L", stored, candidate));
    candidate.name = "Other";  // the location counts only for the same kind of device
    EXPECT_FALSE(matches_by_location("L", stored, candidate));
}

TEST(DeviceMatchRules, ContainerIgnoresCaseBracesAndSpaceButNotTheName) {
    DeviceIdentity stored = device("Microphone (USB Cam)");
    DeviceIdentity candidate = device("2- Microphone (3- USB Cam)");
    const std::string key = "Microphone (USB Cam)";
    candidate.container = " {ABC-D} ";
    EXPECT_TRUE(matches_by_container("abc-d", key, stored, candidate));
    EXPECT_TRUE(container_matches("{abc-d}", candidate));
    EXPECT_FALSE(matches_by_container("abc-d", "Microphone (USB Camera)", stored, candidate));
    stored.instance = "00";
    candidate.instance = "01";
    EXPECT_FALSE(matches_by_container("abc-d", key, stored, candidate));
    candidate.instance.reset();
    EXPECT_TRUE(matches_by_container("abc-d", key, stored, candidate));

    candidate.container = "   ";
    EXPECT_FALSE(container_matches("", candidate));
    EXPECT_FALSE(container_matches("{}", candidate));
    candidate.container.reset();
    EXPECT_FALSE(container_matches("", candidate));
}

TEST(DeviceMatchRules, IdStableIdClassAndName) {
    DeviceIdentity stored = device("Speakers");
    stored.id = "wasapi:{0.0.0.00000000}.{1}";
    DeviceIdentity candidate = device("Renamed");
    candidate.id = stored.id;
    EXPECT_TRUE(matches_by_id(stored, candidate));
    stored.vendor_id = 1;  // with a vendor id the kind must agree too
    EXPECT_FALSE(matches_by_id(stored, candidate));

    candidate.stable_id = "";
    EXPECT_TRUE(matches_by_stable_id("", candidate));
    EXPECT_FALSE(matches_by_stable_id("x", candidate));

    DeviceIdentity any_backend = device("Cam");
    any_backend.backend = "";
    EXPECT_TRUE(matches_by_class(device("Cam"), any_backend));
    EXPECT_TRUE(matches_by_class(any_backend, device("Other")));
    DeviceIdentity other_backend = device("Cam");
    other_backend.backend = "v4l2";
    EXPECT_FALSE(matches_by_class(device("Cam"), other_backend));
    EXPECT_TRUE(matches_by_class_and_model(device("Cam"), any_backend));
    EXPECT_FALSE(matches_by_class_and_model(device("Cam"), device("Cam 2")));
    EXPECT_FALSE(matches_by_class_and_model(device(""), device("")));

    DeviceIdentity camera = device("USB Video");
    camera.model = "Brio 4K";
    EXPECT_TRUE(matches_by_name(camera, device("Microphone (Brio 4K)")));
    EXPECT_TRUE(matches_by_name(camera, device("USB Video Audio")));
    EXPECT_FALSE(matches_by_name(camera, device("Brio 4KX")));
}

TEST(DeviceMatchRules, ExactCandidatesKeepsTheGivenOrder) {
    const DeviceIdentity stored = device("Cam");
    const std::vector<DeviceIdentity> list = {stored, device("Other"), stored};
    const std::vector<size_t> positions = {2, 1, 0};
    EXPECT_EQ(exact_candidates(stored, list, positions), (std::vector<size_t>{2, 0}));
    EXPECT_EQ(exact_candidates(stored, list, {}), std::vector<size_t>{});
    const std::vector<size_t> beyond = {3};
    EXPECT_FALSE(exact_candidates(stored, list, beyond));
}

}  // namespace
}  // namespace tandra
