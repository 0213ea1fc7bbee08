#include "gallery/runtimes/runtime_requests.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "bundle/plugin_package/installed_plugins.h"
#include "gallery/gallery_client.h"
#include "gallery/gallery_lookups.h"
#include "gallery/gallery_requests.h"
#include "gallery/runtimes/runtime_terms.h"
#include "gpu/cards/card_memory.h"
#include "gpu/cards/cuda_driver.h"
#include "gpu/cards/pci_devices.h"

namespace tandra {
namespace {

using DownloadKey = std::pair<std::string, std::string>;  // plug-in id, runtime

struct DownloadTable {
    std::mutex lock;
    std::map<DownloadKey, std::shared_ptr<RuntimeProgress>> running;
};

DownloadTable& downloads() {
    static DownloadTable table;
    return table;
}

std::shared_ptr<RuntimeProgress> running_download(const DownloadKey& key) {
    DownloadTable& table = downloads();
    std::lock_guard guard(table.lock);
    const auto found = table.running.find(key);
    return found == table.running.end() ? nullptr : found->second;
}

json::Value error_answer(std::string text) {
    json::Object answer;
    answer.emplace("error", std::move(text));
    return json::Value(std::move(answer));
}

json::Value ok_answer(json::Object members = {}) {
    members.insert_or_assign("ok", true);
    return json::Value(std::move(members));
}

std::optional<std::string> request_text(const json::Value& request, std::string_view key) {
    const json::Value* member = request.is_object() ? request.find(key) : nullptr;
    if (member == nullptr || !member->is_string() || member->if_string()->empty()) {
        return std::nullopt;
    }
    return *member->if_string();
}

json::Value undeclared_runtime_json() {
    json::Object answer;
    answer.emplace("declared", false);
    return ok_answer(std::move(answer));
}

json::Value check_plugin_hardware(const std::filesystem::path& plugins, std::string_view plugin_id,
                                  const bundle::Hardware& hardware) {
    const HardwareVerdict verdict = hardware_verdict(hardware, gather_system_facts());
    json::Value answer = hardware_verdict_json(verdict);
    json::Object& members = *answer.if_object();
    members.emplace("ok", true);
    members.emplace("declared", true);
    members.emplace("runtime_installed",
                    verdict.runtime
                        ? receipt_json(read_runtime_receipt(plugins, plugin_id, verdict.runtime->id))
                        : json::Value());
    return answer;
}

json::Value hardware_check(const std::filesystem::path& plugins, const json::Value& request) {
    const auto id = request_text(request, "id");
    if (!id) {
        return error_answer("no id given");
    }
    const json::Value* installed = request.is_object() ? request.find("installed") : nullptr;
    if (installed != nullptr && installed->if_bool() != nullptr && *installed->if_bool()) {
        auto plugin = load_runtime_plugin(plugins, *id);
        if (!plugin) {
            return error_answer(plugin.error());
        }
        return plugin->hardware ? check_plugin_hardware(plugins, *id, *plugin->hardware)
                                : undeclared_runtime_json();
    }
    const auto client = gallery_client();
    const auto index = client ? read_cached_gallery_index(**client) : std::nullopt;
    if (!index) {
        return error_answer("The gallery hasn't loaded yet.");
    }
    const GalleryItem* item = find_item(*index, *id);
    if (item == nullptr) {
        return error_answer("That isn't in the gallery.");
    }
    const auto version = request_text(request, "version");
    const GalleryItemVersion* chosen = version ? find_version(*item, *version) : nullptr;
    if (chosen == nullptr && !item->versions.empty()) {
        chosen = &item->versions.front();
    }
    // An item listed without versions declares nothing.
    if (chosen == nullptr || chosen->hardware.is_null()) {
        return undeclared_runtime_json();
    }
    auto hardware = bundle::read_hardware(chosen->hardware);
    if (!hardware) {
        json::Object answer;
        answer.emplace("declared", true);
        answer.emplace("unreadable", hardware.error().text());
        return ok_answer(std::move(answer));
    }
    return check_plugin_hardware(plugins, *id, *hardware);
}

json::Value runtime_fetch(const std::filesystem::path& plugins, const std::string& id,
                          const std::string& runtime, const json::Value& request) {
    auto plugin = load_runtime_plugin(plugins, id);
    if (!plugin) {
        return error_answer(plugin.error());
    }
    if (const auto version = request_text(request, "version");
        version && *version != plugin->plugin.version) {
        return error_answer(plugin->plugin.name + " " + *version +
                            " isn't the installed version (" + plugin->plugin.version + ").");
    }
    const DownloadKey key{id, runtime};
    auto progress = std::make_shared<RuntimeProgress>();
    {
        DownloadTable& table = downloads();
        std::lock_guard guard(table.lock);
        if (!table.running.emplace(key, progress).second) {
            return error_answer("That runtime is already downloading.");
        }
    }
    // The entry goes when the fetch ends, whichever way it ends.
    struct Unregister {
        const DownloadKey& key;
        ~Unregister() {
            DownloadTable& table = downloads();
            std::lock_guard guard(table.lock);
            table.running.erase(key);
        }
    };
    auto receipt = [&] {
        const Unregister unregister{key};
        return fetch_runtime(plugins, *plugin, runtime, "TandraStudio/" + gallery_studio_version(),
                             *progress);
    }();
    if (!receipt) {
        return gallery_error_json(receipt.error());
    }
    json::Object answer;
    answer.emplace("receipt", receipt_json(*receipt));
    return ok_answer(std::move(answer));
}

std::optional<std::pair<uint32_t, uint32_t>> as_version_pair(
    const std::optional<std::pair<int32_t, int32_t>>& pair) {
    if (!pair || pair->first < 0 || pair->second < 0) {
        return std::nullopt;
    }
    return std::pair{static_cast<uint32_t>(pair->first), static_cast<uint32_t>(pair->second)};
}

// The display devices of virtual machines: QEMU's and Bochs' standard card, VMware's, VirtualBox's,
// virtio's, Red Hat's QXL and Hyper-V's.
bool is_virtual_card(uint32_t pci_vendor) {
    constexpr uint32_t vendors[] = {0x1234, 0x15ad, 0x80ee, 0x1af4, 0x1b36, 0x1414};
    return std::ranges::find(vendors, pci_vendor) != std::end(vendors);
}

}  // namespace

std::vector<CardFacts> card_facts(std::span<const gpu::ListedAdapter> adapters,
                                  const gpu::CudaDriverInventory& cuda,
                                  const std::function<uint64_t(const gpu::AdapterId&)>& memory_bytes) {
    std::vector<CardFacts> cards;
    for (const gpu::ListedAdapter& adapter : adapters) {
        CardFacts card;
        card.name = adapter.id.name;
        if (card.name.empty()) {
            const std::string vendor = gpu::vendor_display_name(adapter.id);
            card.name = vendor.empty() ? "Graphics card" : vendor + " graphics card";
        }
        card.vendor = gpu::adapter_vendor(adapter.id);
        if (card.vendor.empty()) {
            card.vendor = "other";
        }
        if (const uint64_t bytes = memory_bytes(adapter.id); bytes > 0) {
            card.memory_mb = bytes / 1'048'576;
        }
        if (card.vendor == "nvidia" && cuda) {
            for (const gpu::CudaDriverDevice& device : *cuda) {
                const bool same = device.device.pci ? device.device.pci == adapter.id.pci
                                                    : device.name == adapter.id.name;
                if (same) {
                    card.compute_capability = as_version_pair(device.compute_capability);
                    break;
                }
            }
        }
        card.unusable = is_virtual_card(adapter.id.vendor) || adapter.paravirtualized ||
                        adapter.indirect_display || adapter.remote_session;
        cards.push_back(std::move(card));
    }
    return cards;
}

SystemFacts gather_system_facts() {
    static const gpu::CudaDriverInventory cuda_devices = gpu::probe_cuda_devices();
    SystemFacts facts;
    facts.platform = std::string(runtime_platform);
    facts.cards = card_facts(gpu::display_cards(gpu::SysfsPciDevices()), cuda_devices,
                             [](const gpu::AdapterId& id) { return gpu::card_memory(id).bytes; });
    facts.cuda = as_version_pair(gpu::cuda_driver_version());
    facts.logical_processors = std::max(1u, std::thread::hardware_concurrency());
    return facts;
}

json::Value hardware_verdict_json(const HardwareVerdict& verdict) {
    const auto text_or_null = [](const std::optional<std::string>& text) {
        return text ? json::Value(*text) : json::Value();
    };
    json::Object out;
    out.emplace("verdict", verdict.verdict);
    out.emplace("backend", text_or_null(verdict.backend));
    out.emplace("backend_name", text_or_null(verdict.backend_name));
    out.emplace("card", text_or_null(verdict.card));
    if (verdict.runtime) {
        json::Object runtime;
        runtime.emplace("id", verdict.runtime->id);
        runtime.emplace("bytes", verdict.runtime->bytes);
        runtime.emplace("unpackedBytes", verdict.runtime->unpacked_bytes);
        out.emplace("runtime", std::move(runtime));
    } else {
        out.emplace("runtime", json::Value());
    }
    out.emplace("why", verdict.why);
    out.emplace("when_none", verdict.when_none);
    out.emplace("summary", verdict.summary);
    return json::Value(std::move(out));
}

std::optional<json::Value> plugin_runtime_request(std::string_view op, const json::Value& request) {
    const bool known = op == "runtime_terms" || op == "runtime_accept" || op == "runtime_fetch" ||
                       op == "runtime_progress" || op == "runtime_cancel" ||
                       op == "runtime_remove" || op == "hardware_check";
    if (!known) {
        return std::nullopt;
    }
    const std::filesystem::path plugins = bundle::plugins_folder();
    if (op == "hardware_check") {
        return hardware_check(plugins, request);
    }
    const auto id = request_text(request, "id");
    const auto runtime = request_text(request, "runtime");
    if (op == "runtime_accept") {
        const auto key = request_text(request, "key");
        if (!id || !runtime || !key) {
            return error_answer("no id, runtime or key given");
        }
        auto plugin = load_runtime_plugin(plugins, *id);
        if (!plugin) {
            return error_answer(plugin.error());
        }
        auto accepted = accept_runtime_terms(plugins, *plugin, *runtime, *key);
        return accepted ? ok_answer() : gallery_error_json(accepted.error());
    }
    if (!id || !runtime) {
        return error_answer("no id or runtime given");
    }
    if (op == "runtime_terms") {
        auto plugin = load_runtime_plugin(plugins, *id);
        if (!plugin) {
            return error_answer(plugin.error());
        }
        auto terms = compute_runtime_terms(plugins, *plugin, *runtime);
        if (!terms) {
            return gallery_error_json(terms.error());
        }
        json::Object answer;
        answer.emplace("terms", runtime_terms_json(*terms));
        return ok_answer(std::move(answer));
    }
    if (op == "runtime_fetch") {
        return runtime_fetch(plugins, *id, *runtime, request);
    }
    const auto progress = running_download({*id, *runtime});
    if (op == "runtime_remove") {
        if (progress) {
            return error_answer("That runtime is downloading; cancel it first.");
        }
        auto removed = remove_runtime(plugins, *id, *runtime);
        if (!removed) {
            return gallery_error_json(removed.error());
        }
        json::Object answer;
        answer.emplace("removed", *removed);
        return ok_answer(std::move(answer));
    }
    json::Object answer;
    answer.emplace("running", progress != nullptr);
    if (progress && op == "runtime_cancel") {
        progress->cancelled = true;
    } else if (progress) {
        json::Value members = progress->to_json();
        for (auto& [name, value] : *members.if_object()) {
            answer.insert_or_assign(name, std::move(value));
        }
    }
    return ok_answer(std::move(answer));
}

}  // namespace tandra
