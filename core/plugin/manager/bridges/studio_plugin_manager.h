#pragma once
// The plug-in manager behind the interfaces the renderer and the audio bridge call: the
// renderer's instances, slot sets, frame notices and sound, and the splitting filters'
// instances with a sound exchange over each filter's two rings.

#include <memory>

#include "audio/splits/split_instances.h"
#include "plugin/manager/tables/manager.h"
#include "render/sources/plugin_frames/plugin_manager.h"

namespace tandra::plugin::manager {

class StudioPluginManager final : public render::plugin_frames::PluginManager,
                                  public SplitPluginHost {
  public:
    explicit StudioPluginManager(std::shared_ptr<Manager> manager);
    const std::shared_ptr<Manager>& manager() const { return manager_; }

    // PluginInstances
    uint64_t ensure_plugin_instance(std::string_view plugin_id, std::string_view kind,
                                    std::string_view instance_key,
                                    std::string_view values_json) override;
    void set_plugin_instance_shown(uint64_t instance, bool shown) override;
    void add_plugin_node_feed(uint64_t instance, const PluginNodeFeed& node) override;
    void drop_plugin_node_feed(uint64_t instance, const PluginNodeFeed& node) override;

    // The renderer's PluginManager
    std::optional<render::plugin_frames::InstanceStatus> instance_status(
        uint64_t instance) override;
    std::optional<uint32_t> host_transports(uint64_t instance) override;
    bool instance_known(uint64_t instance) override;
    void offer_slots(uint64_t instance, const render::plugin_frames::PluginSlots& slots) override;
    std::vector<render::plugin_frames::FrameNotice> take_frame_notices(uint64_t instance) override;
    void note_frame_taken(uint64_t instance, render::plugin_frames::FrameLatency latency,
                          uint32_t timing) override;
    void note_late_request(uint64_t instance) override;
    std::optional<uint64_t> request_pending(uint64_t instance) override;
    bool send_render_request(uint64_t instance,
                             const render::plugin_frames::RenderRequest& request) override;
    bool take_sound(uint64_t instance, std::vector<float>& buffer) override;
    void tell_transports(uint32_t capabilities, std::span<const uint8_t> luid) override;

    // SplitPluginHost
    void remove_instance(std::string_view name) override;
    uint64_t make_instance(std::string_view name, std::string_view plugin, std::string_view kind,
                           std::string_view settings) override;
    std::optional<SplitInstanceRings> instance_rings(uint64_t handle) override;
    std::optional<SplitInstanceInfo> instance_info(uint64_t handle) override;
    std::unique_ptr<audio::Splitter> open_exchange(uint64_t handle) override;

  private:
    std::shared_ptr<Manager> manager_;
};

// A splitter over a filter's rings: each fed period goes into the input ring, and the stems of
// a period are the output ring's frames at the same place, one stereo pair of channels a stem.
// Neither call waits: a busy output ring gives no stems that period.
std::unique_ptr<audio::Splitter> ring_splitter(FilterRings rings);

// Makes the process-wide renderer's manager over `manager` and installs it.
std::shared_ptr<StudioPluginManager> install_studio_plugin_manager(
    std::shared_ptr<Manager> manager);

}  // namespace tandra::plugin::manager
