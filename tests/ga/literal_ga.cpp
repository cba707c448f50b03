/*
 * Runs a complete genetic algorithm over rows of 0/1 genes and returns its text trace,
 * per-generation statistics and best result. Each generation costs population, sorts the cost
 * table and copies the rows in that order into offspring; selection then leaves the same rows in
 * both buffers. Crossover reads parents from offspring and writes children to population, which
 * mutation edits in place for the next generation. All random draws come from one shared
 * generator, so the number and order of draws determine the outcome and the final seed.
 */
#include "literal_ga.h"

#include <atomic>
#include <cmath>

#include "core/cost/layout_cost.h"
#include "core/network_file.h"
#include "core/number_text.h"
#include "experiment/result_files.h"

namespace rcplan::ga::testing {

namespace {

// Pairs a cost with the population row it was computed from, so sorting can swap small entries
// instead of whole rows. The index refers to the unsorted population.
struct Entry {
    double cost;
    std::int32_t index;
};

using Row = std::vector<std::int32_t>;

struct Literal {
    GaParameters p;
    Network network;
    bool random_network = true;
    std::filesystem::path generated_file;
    RandomSource random;
    bool generate_weights = true;
    // Must stay declared before cost, because members are initialised in declaration order and
    // cost takes this counter at construction.
    std::atomic<std::int64_t> evaluations{0};
    LayoutCost cost{evaluations};
    // The three tables have 100 slots and only the first n() are used, so population_size must not
    // exceed 100.
    std::vector<Row> population = std::vector<Row>(100);
    std::vector<Row> offspring = std::vector<Row>(100);
    std::vector<Entry> cost_table = std::vector<Entry>(100);
    double run_best_cost = 0;
    std::string run_best_layout;
    std::int32_t run_best_generation = 0;
    // Grows by non_elite_count entries every generation and is cleared only at the start of a run,
    // so a cost excluded once stays excluded in later generations.
    std::vector<double> excluded_costs;
    std::int32_t non_elite_count = 0;
    LiteralGaResult out;

    int n() const { return p.population_size; }
    bool elite() const { return p.selection_mode == SelectionMode::elite; }
    std::string text(double v) const { return format_number(v, '.'); }

    void genes_lines(int number, const Row& row)
    {
        out.trace.push_back("Chromosom " + std::to_string(number) + ":");
        out.trace.push_back(layout_text(row));
    }
    void genes_lines(int number, const Row& row, double c)
    {
        out.trace.push_back("Chromosom " + std::to_string(number) + ":");
        out.trace.push_back(layout_text(row) + "       Total Cost=" + text(c));
    }

    void generate_initial_population()
    {
        out.trace.push_back("-----------Genererowanie populacji poczatkowej");
        for (int k = 0; k < n(); ++k) {
            prepare_network(network, random, generate_weights, random_network, generated_file);
            const double c = cost.layout_cost(network);
            // Only the first row seeds the running best; the others compete when generation 0
            // evaluates the same population again.
            if (k == 0) {
                run_best_cost = c;
                run_best_layout = layout_text(network);
                run_best_generation = 0;
            }
            cost_table[k] = {c, k};
            population[k] = network.layout();
            genes_lines(k + 1, population[k], c);
        }
    }

    void evaluate_population(int generation)
    {
        for (int k = 0; k < n(); ++k) {
            network.set_layout(population[k]);
            const double c = cost.layout_cost(network);
            // Strict comparison keeps the earliest row on a tie. The stored generation is
            // zero-based, so a best found in the population traced as number 3 is recorded as 2.
            if (c < run_best_cost) {
                run_best_cost = c;
                run_best_layout = layout_text(network);
                run_best_generation = generation;
            }
            // Restores row order in the table, which the previous generation's sort left permuted.
            cost_table[k] = {c, k};
            genes_lines(k + 1, population[k], c);
        }
    }

    // Bubble sort by ascending cost; the strict test leaves equal costs in row order. Afterwards
    // cost_table[i] describes offspring[i], while population stays unsorted until selection copies
    // the rows back.
    void sort_population()
    {
        for (int pass = 0; pass < n(); ++pass)
            for (int i = 0; i <= n() - 2; ++i)
                if (cost_table[i].cost > cost_table[i + 1].cost)
                    std::swap(cost_table[i], cost_table[i + 1]);
        for (int i = 0; i < n(); ++i)
            offspring[i] = population[cost_table[i].index];
        out.trace.push_back("-----------Sortowanie populacji:");
        for (int i = 0; i < n(); ++i)
            genes_lines(cost_table[i].index + 1, offspring[i], cost_table[i].cost);
    }

    int elite_count() const
    {
        // The protected share is the double nearest to elite_percent / 100.
        const double fraction = static_cast<double>(p.elite_percent) / 100.0;
        // The product is taken in long double so that rounding sees the tiny error of the
        // fraction. For 5 percent of 50 rows, a wider long double gives slightly more than 2.5 and
        // rounds to 3, whereas a double product would be exactly 2.5 and round to the even 2.
        const long double exact = static_cast<long double>(n()) * static_cast<long double>(fraction);
        return static_cast<int>(std::nearbyintl(exact));
    }

    // Walks from the worst entry upwards, so the table must already be sorted. With 10 rows and an
    // elite of 4 it records positions 9 down to 4.
    void record_excluded_costs()
    {
        for (int i = 0; i < non_elite_count; ++i)
            excluded_costs.push_back(cost_table[n() - 1 - i].cost);
    }

    bool refused(int j) const
    {
        // The best cost is accepted even if it was excluded before, which leaves the redraw loops
        // at least one acceptable position.
        if (cost_table[j].cost == cost_table[0].cost)
            return false;
        for (double c : excluded_costs)
            if (c == cost_table[j].cost)
                return true;
        return false;
    }

    int pool() const { return elite() ? p.elite_size : n(); }

    // Returns the first slot whose cumulative bound reaches the draw. With bounds 0.6, 1, 1, a
    // draw of 0.7 gives slot 1, and slot 2 is never reached because it has zero width. The bounds
    // must be ascending.
    int spin(const std::vector<double>& bounds)
    {
        const double r = random.real();
        int j = 0;
        while (!(r <= bounds[j]))
            ++j;
        return j;
    }

    // Expects the sorted pool at the front of population. Winners go to offspring so that the
    // source rows stay intact while drawing, and are copied back at the end. Outside elite mode
    // the first elite_count() rows of offspring survive unchanged from the sort.
    void wheel_selection(const std::vector<double>& bounds)
    {
        if (!elite()) {
            for (int row = elite_count(); row <= n() - 1; ++row)
                offspring[row] = population[spin(bounds)];
        } else {
            for (int row = 0; row <= n() - 1; ++row) {
                int j = spin(bounds);
                while (refused(j))
                    j = spin(bounds);
                offspring[row] = population[j];
            }
        }
        for (int i = 0; i < n(); ++i)
            population[i] = offspring[i];
    }

    void roulette_selection()
    {
        out.trace.push_back("-----------Kolo ruletki:");
        const int size = pool();
        for (int i = 0; i < size; ++i)
            population[i] = offspring[i];
        double m = 0.0;
        for (int i = 0; i < size; ++i)
            if (cost_table[i].cost > m)
                m = cost_table[i].cost;
        // When all pool costs are equal, every slot width is zero, so the total starts from a
        // nonzero base instead. Four rows of cost 5 start at 20, every bound becomes 1 and the
        // spin picks slot 0.
        double t = cost_table[0].cost == cost_table[size - 1].cost ? n() * cost_table[0].cost : 0.0;
        std::vector<double> bounds(size);
        for (int i = 0; i < size; ++i) {
            // A slot's width is its distance from the worst cost. Costs 10, 20 and 40 give widths
            // 30, 20 and 0, hence bounds 0.6, 1 and 1.
            t = t + (m - cost_table[i].cost);
            bounds[i] = t;
        }
        for (int i = 0; i < size; ++i)
            bounds[i] = bounds[i] / t;
        for (int i = 0; i < size; ++i)
            out.trace.push_back("Przedzial ruletki dla chromosomu nr" + std::to_string(cost_table[i].index + 1) +
                                ": " + text(bounds[i]));
        wheel_selection(bounds);
    }

    void ranking_selection()
    {
        const int size = pool();
        for (int i = 0; i < size; ++i)
            population[i] = offspring[i];
        std::vector<double> w(size);
        double s = 0;
        for (int i = 0; i < size; ++i) {
            // Weight falls linearly with sorted position, whatever the cost gaps. Five rows get 2,
            // 1.5, 1, 0.5 and 0, giving bounds 0.4, 0.7, 0.9, 1 and 1. Elite mode still scales by
            // n(), so dividing by the sum s is what normalises a smaller pool.
            w[i] = 2.0 * (n() - 1 - i) / (n() - 1);
            s = s + w[i];
        }
        std::vector<double> bounds(size);
        double running = 0;
        for (int i = 0; i < size; ++i) {
            running = running + w[i] / s;
            bounds[i] = running;
        }
        wheel_selection(bounds);
    }

    // Plays three heats of three candidates, then a final among the heat winners, always using
    // nine draws. Candidates may repeat, and ties go to the one drawn first. The result is a
    // sorted position, valid for cost_table and offspring but not for the unsorted population.
    int tournament(int below)
    {
        int winners[3];
        for (int heat = 0; heat < 3; ++heat) {
            int candidates[3];
            for (int c = 0; c < 3; ++c)
                candidates[c] = random.below(below);
            int best = candidates[0];
            for (int c = 1; c < 3; ++c)
                if (cost_table[candidates[c]].cost < cost_table[best].cost)
                    best = candidates[c];
            winners[heat] = best;
        }
        int best = winners[0];
        for (int h = 1; h < 3; ++h)
            if (cost_table[winners[h]].cost < cost_table[best].cost)
                best = winners[h];
        return best;
    }

    void tournament_selection()
    {
        if (!elite()) {
            for (int i = 0; i < n(); ++i)
                population[i] = offspring[i];
            for (int row = elite_count(); row <= n() - 1; ++row)
                population[row] = offspring[tournament(n())];
        } else {
            for (int row = 0; row <= n() - 1; ++row) {
                int w = tournament(p.elite_size);
                // A refused winner discards the whole tournament, so each retry uses nine more
                // draws.
                while (refused(w))
                    w = tournament(p.elite_size);
                population[row] = offspring[w];
            }
        }
        for (int i = 0; i < n(); ++i)
            offspring[i] = population[i];
    }

    // Rounds an odd protected count up to keep crossover pairs starting on even rows. With 3
    // protected rows, work starts at row 4 and row 3 also passes through untouched.
    int first_open_row() const
    {
        if (elite())
            return 0;
        const int e = elite_count();
        return e % 2 == 0 ? e : e + 1;
    }

    void one_point_crossover()
    {
        out.trace.push_back("-----------Krzyżowanie:");
        const int cells = p.cell_count();
        for (int i = first_open_row(); i < n() - 1; i += 2) {
            const double r = random.real();
            // A skipped pair uses one draw and keeps the copies that selection left in population.
            if (r > p.crossover_probability)
                continue;
            const int x = random.below(cells);
            out.trace.push_back("Punkt krzyżowania dla chromosomów " + std::to_string(i + 1) + "," +
                                std::to_string(i + 2) + " :" + std::to_string(x));
            Row a = offspring[i];
            Row b = offspring[i + 1];
            // Swaps the tails from the cut onwards: with 4 cells and a cut at 1, genes 1 to 3
            // change places.
            for (int g = x; g < cells; ++g)
                std::swap(a[g], b[g]);
            population[i] = a;
            population[i + 1] = b;
        }
    }

    // Takes one draw per gene whether or not it flips. The loop ends at n() - 2, so the last row
    // takes no draws.
    void mutation()
    {
        for (int i = first_open_row(); i <= n() - 2; ++i) {
            Row w = population[i];
            for (auto& gene : w)
                if (random.real() < p.mutation_probability)
                    gene = gene == 1 ? 0 : 1;
            population[i] = w;
        }
    }

    void trace_rows(const char* header, const std::vector<Row>& rows)
    {
        out.trace.push_back(header);
        for (int k = 0; k < n(); ++k)
            genes_lines(k + 1, rows[k]);
    }

    void run()
    {
        generate_initial_population();
        if (elite()) {
            excluded_costs.clear();
            non_elite_count = n() - p.elite_size;
        }
        for (int g = 0; g < p.iteration_count; ++g) {
            const int k = g + 1;
            out.trace.push_back("--------------------------------------------Populacja nr: " + std::to_string(k) +
                                "---------------------------------------");
            evaluate_population(g);
            double mn = cost_table[0].cost, mx = cost_table[0].cost, sum = 0;
            for (int i = 0; i < n(); ++i) {
                if (cost_table[i].cost < mn)
                    mn = cost_table[i].cost;
                if (cost_table[i].cost > mx)
                    mx = cost_table[i].cost;
                sum += cost_table[i].cost;
            }
            const double average = sum / n();
            out.data_lines.push_back(data_file_line(k, mn, mx, average));
            sort_population();
            // Must follow the sort and precede selection, so that this generation's worst costs
            // are already refused when parents are drawn.
            if (elite())
                record_excluded_costs();
            switch (p.selection_method) {
            case SelectionMethod::roulette:
                roulette_selection();
                break;
            case SelectionMethod::ranking:
                ranking_selection();
                break;
            case SelectionMethod::tournament:
                tournament_selection();
                break;
            }
            trace_rows("-----------Populacja po selekcji:", offspring);
            one_point_crossover();
            mutation();
            trace_rows("-----------Populacja po selekcji,krzyzowaniu i mutacji", population);
            out.cost_lines.push_back("Populacja nr:" + std::to_string(k) + ":" + text(mn));
        }
        // The best comes from evaluated rows only; children made in the last generation are never
        // costed.
        out.best_layout = run_best_layout;
        out.best_cost = run_best_cost;
        out.best_generation = run_best_generation;
        out.evaluations = evaluations.load();
        out.seed_after = random.seed;
        out.network_flags_after = network.layout();
    }
};

} // namespace

LiteralGaResult run_literal_ga(const GaParameters& parameters, Network network, bool random_network,
                               std::uint32_t seed, const std::filesystem::path& generated_file)
{
    Literal literal;
    literal.p = parameters;
    literal.network = std::move(network);
    literal.random_network = random_network;
    literal.generated_file = generated_file;
    literal.random.seed = seed;
    literal.run();
    // The explicit move is needed because a member of a local object is not moved implicitly on
    // return.
    return std::move(literal.out);
}

} // namespace rcplan::ga::testing
