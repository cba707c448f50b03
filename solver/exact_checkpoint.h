#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "solver/exact_branch_and_bound.h"
#include "solver/exact_pricer.h"

namespace rcplan::solver {

// A proof's solved stages as a text file, so that a long proof can be stopped and
// resumed: a first line naming the format and its version, the network's
// fingerprint (its size, neighbourhood and every weight, hashed), the first
// solved stage, one line per solved stage (its first cell, optimum, layout in
// hex and nodes) and a last line with the hash of all lines before it.
std::string checkpoint_text(const MaskPricer& pricer, const DollStages& stages);

// The stages of a checkpoint's text; throws ExactSolverError, saying why, for a
// text that is not a checkpoint, a damaged one (any line changed, missing or
// added) or one of another network or cost model.
DollStages read_checkpoint_text(const MaskPricer& pricer, std::string_view text);

// Writes a checkpoint so that the file holds the old one or the new one whole,
// never a part: the text goes to a file beside it, is flushed to the disk and
// renamed over it. Throws std::system_error.
void write_checkpoint_file(const std::filesystem::path& path, const std::string& text);

} // namespace rcplan::solver
