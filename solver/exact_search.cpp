/*
 * Converts layout masks to text and flags, position 0 first, and runs one job on several threads
 * at once.
 */
#include "solver/exact_search.h"

#include <system_error>
#include <thread>

namespace rcplan::solver {

std::string mask_layout_text(LayoutMask layout, std::int32_t cell_count)
{
    // Bit 0 comes first, so mask 5 over 4 cells gives "1010".
    std::string text(static_cast<std::size_t>(cell_count), '0');
    for (std::int32_t p = 0; p < cell_count; ++p)
        if ((layout >> p & 1u) != 0)
            text[static_cast<std::size_t>(p)] = '1';
    return text;
}

std::vector<std::int32_t> mask_layout(LayoutMask layout, std::int32_t cell_count)
{
    std::vector<std::int32_t> flags(static_cast<std::size_t>(cell_count));
    for (std::int32_t p = 0; p < cell_count; ++p)
        flags[static_cast<std::size_t>(p)] = static_cast<std::int32_t>(layout >> p & 1u);
    return flags;
}

void run_workers(unsigned count, const std::function<void()>& work)
{
    std::vector<std::thread> threads;
    try {
        // Starts at 1 because the caller does its share below; a count of 0 or 1 starts no thread.
        for (unsigned t = 1; t < count; ++t)
            threads.emplace_back(work);
    } catch (const std::system_error&) {
        // Fewer threads than asked for: the work is shared out all the same.
    }
    work();
    for (std::thread& thread : threads)
        thread.join();
}

} // namespace rcplan::solver
