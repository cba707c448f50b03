#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

namespace rcplan::ga {

// A table of chromosomes: `rows` rows of `cell_count` genes, stored row after row.
// A gene is the reporting flag of one cell in position order; a loaded network may
// bring values other than 0 and 1.
class ChromosomeTable {
public:
    void resize(std::int32_t rows, std::int32_t cell_count);
    std::int32_t rows() const noexcept { return rows_; }
    std::int32_t cell_count() const noexcept { return cell_count_; }

    std::span<std::int32_t> row(std::int32_t r) noexcept
    {
        return {genes_.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(cell_count_),
                static_cast<std::size_t>(cell_count_)};
    }
    std::span<const std::int32_t> row(std::int32_t r) const noexcept
    {
        return {genes_.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(cell_count_),
                static_cast<std::size_t>(cell_count_)};
    }
    // All rows, one after another; swap() keeps them where they are.
    std::int32_t* data() noexcept { return genes_.data(); }
    const std::int32_t* data() const noexcept { return genes_.data(); }

    friend void swap(ChromosomeTable& a, ChromosomeTable& b) noexcept
    {
        a.genes_.swap(b.genes_);
        std::swap(a.rows_, b.rows_);
        std::swap(a.cell_count_, b.cell_count_);
    }

private:
    std::vector<std::int32_t> genes_;
    std::int32_t rows_ = 0;
    std::int32_t cell_count_ = 0;
};

// How the next population comes out of the current one, as selection, crossover
// and mutation drew it. New row i begins with the genes of population row
// parent[i] up to cut[i]; from there on it takes the genes of the parent of new
// row partner[i] (its crossover partner; the row itself when it was not crossed).
// Then the genes in flips[i] flip (1 becomes 0, every other value 1). The draws
// make the plan; copying the genes is left to breed_row, which any thread may run.
struct Breeding {
    std::vector<std::int32_t> parent;
    std::vector<std::int32_t> partner;
    std::vector<std::int32_t> cut;
    std::vector<std::vector<std::int32_t>> flips;  // ascending positions

    // `rows` rows, each its own parent, neither crossed nor mutated.
    void reset(std::int32_t rows, std::int32_t cell_count);
    // Writes new row `row` into `target` (cell_count genes), reading the current
    // rows from `source` (row after row of cell_count genes).
    void breed_row(const std::int32_t* source, std::int32_t cell_count, std::int32_t row,
                   std::int32_t* target) const noexcept;
};

// A cost and the population row it was computed for.
struct CostEntry {
    double cost = 0;
    std::int32_t index = 0;
};

// Statistics of one generation, taken from the unsorted cost table.
struct GenerationStats {
    double minimum = 0;
    double maximum = 0;
    double average = 0;
};

// The costs ranked outside the elite during an elite-mode run. The values are kept
// in the order recorded; `lookup` answers the exact-equality test of the refusal
// rule without a scan (0.0 and -0.0 compare equal there as they do with ==).
struct ExcludedCosts {
    std::vector<double> values;
    std::unordered_set<double> lookup;

    void clear()
    {
        values.clear();
        lookup.clear();
    }
    void add(double cost)
    {
        values.push_back(cost);
        lookup.insert(cost);
    }
    bool contains(double cost) const { return lookup.count(cost) != 0; }
};

// The genetic algorithm's program-wide tables, resized at the start of every run.
//
// `population` holds the generation being evaluated. After sort_population the
// sorted population ("offspring" row i) is population row cost_table[i].index.
// Selection, crossover and mutation draw a Breeding plan; the new rows are bred
// from `population` into `offspring` and the two tables swap, so that
// `population` holds the mating pool crossed and mutated.
struct GaTables {
    ChromosomeTable population;
    ChromosomeTable offspring;
    std::vector<CostEntry> cost_table;

    // Best of the run: lowest cost evaluated so far, its layout text, and the
    // 0-based generation whose evaluation found it.
    double run_best_cost = 0;
    std::string run_best_layout;
    std::int32_t run_best_generation = 0;

    std::vector<GenerationStats> generation_stats;

    // Elite mode only.
    ExcludedCosts excluded_costs;
    std::int32_t non_elite_count = 0;

    // Benchmarks: when set, the wall-clock time the run thread spends pricing
    // layouts, or waiting for the pricing threads, is added to evaluation_time.
    // Pricing that runs behind the mutation while the run thread draws is not.
    // draw_time takes the time the run thread spends drawing selection,
    // crossover and mutation (the plan of each new population).
    bool time_evaluations = false;
    std::chrono::nanoseconds evaluation_time{0};
    std::chrono::nanoseconds draw_time{0};

    // Sizes every table for a run; the population tables get the fixed capacity of rows.
    void resize(std::int32_t cell_count, std::int32_t iteration_count);
};

} // namespace rcplan::ga
