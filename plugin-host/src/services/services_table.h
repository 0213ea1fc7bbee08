#pragma once
// The table of host services a plug-in receives from tandra_plugin_entry, filled once per
// process, and the small services that only tell the studio something.

#include <atomic>
#include <cstdint>

#include "tandra_plugin.h"

namespace tandra::plugin_host {

const TandraHostServices* host_services();

// The instance id a host handle names (0 for a null handle).
uint64_t handle_instance(const void* host);

// Set by the plug-in's schema_changed; the control thread takes and clears it.
bool take_schemas_changed();

namespace report {
void* mem_alloc(size_t size, size_t align);
void mem_free(void* block);
void log_write(const void* host, uint32_t level, const TandraStr* text);
void error_report(const void* host, const TandraStr* text);
int32_t caption_set(const void* host, const TandraStr* text);
int32_t readout_set(const void* host, const TandraStr* key, const TandraStr* text);
int32_t properties_commit(const void* host, const TandraStr* label, const TandraStr* values);
int32_t filter_layout_set(const void* host, const TandraFilterLayout* layout);
void schema_changed();
int32_t copy_frame_info(const void* from, void* to);
int32_t copy_audio_buffer(const void* from, void* to);
int32_t plugin_dirs(TandraStr* plugin_dir, TandraStr* data_dir);
}  // namespace report

}  // namespace tandra::plugin_host
