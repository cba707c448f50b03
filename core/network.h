#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace rcplan {

struct Cell {
    std::int32_t reporting = 0;      // 1 marks a reporting cell; every other value an ordinary one
    std::int32_t update_weight = 0;  // location-update weight, 0..199 when drawn
    std::int32_t call_weight = 0;    // call-arrival weight, 0..99 when drawn
};

// The square grid of cells. Cell (r, c) stands at position p = r * size + c, the
// column fastest; layouts and layout texts use that order.
class Network {
public:
    Network() = default;
    explicit Network(std::int32_t size) { resize(size); }

    std::int32_t size() const noexcept { return size_; }
    std::int32_t cell_count() const noexcept { return size_ * size_; }

    // Resizes to size x size. Cells that exist before and after keep their values
    // (addressed by row and column); new cells are all zero.
    void resize(std::int32_t size);

    Cell& at(std::int32_t r, std::int32_t c) { return cells_[static_cast<std::size_t>(r * size_ + c)]; }
    const Cell& at(std::int32_t r, std::int32_t c) const { return cells_[static_cast<std::size_t>(r * size_ + c)]; }
    Cell& operator[](std::int32_t p) { return cells_[static_cast<std::size_t>(p)]; }
    const Cell& operator[](std::int32_t p) const { return cells_[static_cast<std::size_t>(p)]; }
    std::span<Cell> cells() noexcept { return cells_; }
    std::span<const Cell> cells() const noexcept { return cells_; }

    // The reporting flags in position order, and writing them back.
    std::vector<std::int32_t> layout() const;
    void set_layout(std::span<const std::int32_t> layout);

    // Sum of the call weights, the divisor of the cost. Kept as a value: it is
    // recomputed by every preparation, not by a load.
    std::int64_t total_call_weight = 0;
    void compute_total_call_weight() noexcept;

    friend bool operator==(const Network& a, const Network& b) noexcept;

private:
    std::int32_t size_ = 0;
    std::vector<Cell> cells_;
};

bool operator==(const Cell& a, const Cell& b) noexcept;

// A layout written as the decimal text of each value, position 0 first, without
// separators: "0110..." for a layout of flags 0 and 1.
std::string layout_text(std::span<const std::int32_t> layout);
// Appends the same text to `out`; flags 0 and 1 are written sixteen at a time.
void append_layout_text(std::string& out, std::span<const std::int32_t> layout);
std::string layout_text(const Network& network);

} // namespace rcplan
