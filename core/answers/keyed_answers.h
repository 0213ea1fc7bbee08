#pragma once
// Canvas entries of the bundle writer, the key-and-value steps of the keyed status objects, and
// the per-source audio level map and split labels.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/uuid.h"
#include "json/value.h"

namespace tandra {

struct BundleCanvas {
    bool vertical = false;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t fps_num = 0;
    uint32_t fps_den = 0;
    bool hidden = false;
};

// {"fps":{"den","num"},"resolution":[w,h],"role","show"}.
json::Value bundle_canvas_entry(const BundleCanvas& canvas);

// An object of the pairs, by key; of one key twice the later pair wins.
json::Value object_of_pairs(std::vector<std::pair<std::string, json::Value>> pairs);

// By source id: the converted state of each entry that has one.
std::vector<std::pair<std::string, json::Value>> states_by_source(
    const std::map<Uuid, std::optional<json::Value>>& states);

// A copy of each wanted member the object holds, in the wanted order.
std::vector<std::pair<std::string, json::Value>> picked_members(
    const json::Value& object, std::span<const std::string> wanted);

// Each account's current broadcast information (null without one). The account table's lock is
// held only to copy the keys and clients; each read goes to the network after it is released.
template <typename Client>
std::vector<std::pair<std::string, json::Value>> youtube_stream_info_pairs(
    std::mutex& table_lock, const std::map<std::string, std::shared_ptr<Client>>& accounts,
    const std::function<std::optional<json::Value>(Client&)>& broadcast_info) {
    std::vector<std::pair<std::string, std::shared_ptr<Client>>> copies;
    {
        std::lock_guard lock(table_lock);
        copies.assign(accounts.begin(), accounts.end());
    }
    std::vector<std::pair<std::string, json::Value>> out;
    out.reserve(copies.size());
    for (auto& [key, client] : copies) {
        std::optional<json::Value> info = broadcast_info(*client);
        out.emplace_back(key, info ? std::move(*info) : json::Value());
    }
    return out;
}

// The stored "youtube-stream" credential of every account but `except`. Only the keys are copied
// under the account table's lock; the credential store is read after it is released.
template <typename Client>
std::vector<std::string> stream_keys_of_other_accounts(
    std::mutex& table_lock, const std::map<std::string, std::shared_ptr<Client>>& accounts,
    const std::string& except,
    const std::function<std::optional<std::string>(const std::string& account)>& read_slot) {
    std::vector<std::string> keys;
    {
        std::lock_guard lock(table_lock);
        for (const auto& [key, client] : accounts) {
            if (key != except) {
                keys.push_back(key);
            }
        }
    }
    std::vector<std::string> out;
    for (const std::string& key : keys) {
        if (std::optional<std::string> stored = read_slot(key)) {
            out.push_back(std::move(*stored));
        }
    }
    return out;
}

struct MeterEntry {
    std::string key;
    std::optional<float> first;
    std::optional<float> second;
};

// Each entry's larger level by key (the second when the first is NaN); entries without a level
// are left out; a later entry of a key replaces the earlier.
std::map<std::string, float> source_level_map(std::span<const MeterEntry> meters);

struct SplitRowSource {
    std::string name;
    std::optional<Uuid> splits;  // the source whose sound it splits; none without settings
};

// "Desk Mic = output 2", "Desk Mic off", or none when no split row takes the source.
std::optional<std::string> split_label(
    std::span<const SplitRowSource> sources, const Uuid& source,
    const std::function<std::optional<uint32_t>(const SplitRowSource&)>& output_of);

}  // namespace tandra
