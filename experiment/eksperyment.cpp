#include "experiment/eksperyment.h"

namespace rcplan {

eksperyment& append_record(History& history, std::int32_t iteration_count)
{
    eksperyment& record = history.emplace_back();
    record.stats.resize(static_cast<std::size_t>(iteration_count < 0 ? 0 : iteration_count));
    return record;
}

} // namespace rcplan
