#pragma once
// The project model: names, records and state of a collection. Other components include only
// this header.

#include "model/name.h"
#include "model/text_keys.h"
#include "model/new_id.h"
#include "model/data_folder.h"
