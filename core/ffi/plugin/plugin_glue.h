#pragma once
// The process's one plug-in manager and what it is wired to: made on first use with the
// installed plug-ins' resolver, the plug-in secret store, standard error for plug-in log lines
// and the encodes' caption queues; installed for the renderers, the audio bridge's splitting
// filters and core_plugin_request while a core is open.

#include <memory>

#include "plugin/manager/tables/manager.h"
#include "plugin/requests/plugin_folder.h"

namespace tandra {

struct CoreAudio;

// The process's manager, made on the first call.
std::shared_ptr<plugin::manager::Manager> plugin_manager();

// The plug-ins folder the requests and the resolver read: unless another is set, the signed
// packages installed in the plug-ins folder under the data folder (or TANDRA_PLUGINS_DIR).
std::shared_ptr<plugin::requests::PluginFolder> plugin_folder();
void set_plugin_folder(std::shared_ptr<plugin::requests::PluginFolder> folder);

// A core opened: the manager answers its renderers, its splitting filters and the requests.
void start_plugin_glue(CoreAudio& audio);
// The last core closed: every instance and host goes, and the requests are answered plainly
// again.
void stop_plugin_glue();

}  // namespace tandra
