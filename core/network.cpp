#include "core/network.h"

#include <algorithm>
#include <charconv>

namespace rcplan {

void Network::resize(std::int32_t size)
{
    if (size < 0)
        size = 0;
    if (size == size_)
        return;
    std::vector<Cell> resized(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
    const std::int32_t kept = std::min(size, size_);
    for (std::int32_t r = 0; r < kept; ++r)
        std::copy_n(cells_.begin() + static_cast<std::ptrdiff_t>(r) * size_, kept,
                    resized.begin() + static_cast<std::ptrdiff_t>(r) * size);
    cells_ = std::move(resized);
    size_ = size;
}

std::vector<std::int32_t> Network::layout() const
{
    std::vector<std::int32_t> flags(cells_.size());
    std::transform(cells_.begin(), cells_.end(), flags.begin(), [](const Cell& cell) { return cell.reporting; });
    return flags;
}

void Network::set_layout(std::span<const std::int32_t> layout)
{
    const std::size_t n = std::min(layout.size(), cells_.size());
    for (std::size_t p = 0; p < n; ++p)
        cells_[p].reporting = layout[p];
}

void Network::compute_total_call_weight() noexcept
{
    std::int64_t total = 0;
    for (const Cell& cell : cells_)
        total += cell.call_weight;
    total_call_weight = total;
}

bool operator==(const Cell& a, const Cell& b) noexcept
{
    return a.reporting == b.reporting && a.update_weight == b.update_weight && a.call_weight == b.call_weight;
}

bool operator==(const Network& a, const Network& b) noexcept
{
    return a.size_ == b.size_ && a.cells_ == b.cells_;
}

std::string layout_text(std::span<const std::int32_t> layout)
{
    std::string text;
    text.reserve(layout.size());
    for (const std::int32_t value : layout) {
        if (value == 0 || value == 1) {
            text.push_back(static_cast<char>('0' + value));
        } else {
            char buffer[16];
            const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
            text.append(buffer, end);
        }
    }
    return text;
}

std::string layout_text(const Network& network)
{
    std::string text;
    text.reserve(static_cast<std::size_t>(network.cell_count()));
    for (const Cell& cell : network.cells()) {
        const std::int32_t one[1] = {cell.reporting};
        if (cell.reporting == 0 || cell.reporting == 1)
            text.push_back(static_cast<char>('0' + cell.reporting));
        else
            text += layout_text(one);
    }
    return text;
}

} // namespace rcplan
