#pragma once

#include <cstdint>
#include <set>
#include <string>

namespace tev::formats {

// The actions a playable character's animation file must have, with a short name for each group:
// "0 (stand), 5 (turn), 10-12 (crouch), ..." for those of them not in `present`; empty when none
// is missing.
std::string MissingStandardActions(const std::set<std::int64_t>& present);

}  // namespace tev::formats
