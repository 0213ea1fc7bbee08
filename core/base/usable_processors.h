#pragma once
// How many logical processors this process may run on: those of its affinity mask (a studio
// started under `taskset` or in a container limited to some processors gets that many), the
// machine's count when the mask can't be read, 0 when neither is known. Work split into threads
// by this count never puts several busy threads on one processor it was given.

namespace tandra {

unsigned usable_processors();

}  // namespace tandra
