#pragma once
// The project model: names, records and state of a collection. Other components include only
// this header.
