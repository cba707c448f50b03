#pragma once

#include <filesystem>
#include <utility>

#include "core/network.h"
#include "core/network_file.h"

namespace rcplan::testing {

// The 4 x 4 layout worked out by hand for both cost models: call weights 1,
// update weights 0, reporting cells R:
//   R R R .
//   . R . R
//   . R R .
//   R R . .
inline Network worked_network()
{
    Network network(4);
    for (const auto& [r, c] : {std::pair{0, 0}, {0, 1}, {0, 2}, {1, 1}, {1, 3}, {2, 1}, {2, 2}, {3, 0}, {3, 1}})
        network.at(r, c).reporting = 1;
    for (Cell& cell : network.cells())
        cell.call_weight = 1;
    return network;
}

// Writes the worked network as a network file.
inline void write_worked_network(const std::filesystem::path& file)
{
    write_text_file(file, network_file_text(worked_network()));
}

} // namespace rcplan::testing
