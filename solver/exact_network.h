#pragma once

#include <cstdint>

#include "core/network.h"
#include "core/random_source.h"

namespace rcplan::solver {

// The random network `rcplan run` prepares from the generator's state: every cell
// in position order draws its flag (a real draw above 0.5 makes a reporting
// cell), then call_weight := below(100) and update_weight := below(200). From the
// state 1 it is the network of a run with the seed "z ziarnem". The total call
// weight is computed.
Network generate_network(std::int32_t size, RandomSource& random);

} // namespace rcplan::solver
