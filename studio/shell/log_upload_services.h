#pragma once
// What the Help menu's log upload reaches: the core's log service and the theme's link icon.

#include "diagnostics/log_actions.h"

namespace tandra {

// The core's upload (`core_log_upload`) and the theme's "external-link" icon.
logupload::UploadServices coreLogUploadServices();

// Where logs go, when the setting "diagnostics/log_upload_url" names a service: handed to the
// core before anything runs that could upload. A TANDRA_LOG_UPLOAD_URL of the user's own stays;
// without either the core's own service is used.
void applyLogUploadAddress();

}  // namespace tandra
