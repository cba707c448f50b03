#pragma once

#include <array>
#include <string>

namespace rcplan {

// Where a run's numbers came from, kept beside its record (the record itself keeps
// the fields it always had): the generator's state the run started from, the seed
// policy's option word ("fixed", "continue"), and the network, a loaded file's name
// and the hash of its contents, or "random" for one drawn from the seed at the
// record's network size. Texts, empty where not known (a record of an older store).
struct RunOrigin {
    std::string seed;
    std::string seed_policy;
    std::string network_source;  // "file" or "random"
    std::string network_file;
    std::string network_hash;

    friend bool operator==(const RunOrigin&, const RunOrigin&) = default;
};

// The fields of an origin and the names they go by: the store's columns, the
// export's headers and keys.
struct RunOriginField {
    const char* name;
    std::string RunOrigin::*member;
};

inline constexpr std::array<RunOriginField, 5> run_origin_fields{{
    {"seed", &RunOrigin::seed},
    {"seed_policy", &RunOrigin::seed_policy},
    {"network_source", &RunOrigin::network_source},
    {"network_file", &RunOrigin::network_file},
    {"network_hash", &RunOrigin::network_hash},
}};

} // namespace rcplan
