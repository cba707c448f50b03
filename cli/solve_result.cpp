/*
 * Prints one finished solve either as a JSON object or as bare lines of text, for grids and graph
 * networks alike: an optional field that is empty leaves out its key or line.
 */
#include "cli/solve_result.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <iostream>

#include "core/number_text.h"

namespace rcplan::cli {

void print_solve_report(const SolveReport& report, bool json, char separator)
{
    if (json) {
        nlohmann::ordered_json out;
        out["cost"] = report.cost;
        // The separator reaches only this text; the number above keeps JSON's own decimal point.
        out["cost_text"] = format_number(report.cost, separator);
        out["cost_model"] = std::string(cost_model_name(report.cost_model));
        // The total is text that must itself be valid JSON, so "12.5" comes out as the number
        // 12.5. Anything else makes parse throw before a byte is printed.
        if (report.total)
            out["total"] = nlohmann::ordered_json::parse(*report.total);
        out["layout"] = report.layout;
        if (report.network_size)
            out["network_size"] = *report.network_size;
        if (report.cells)
            out["cells"] = *report.cells;
        out["reporting_cells"] = std::count(report.layout.begin(), report.layout.end(), '1');
        out["evaluations"] = report.evaluations;
        out["seconds"] = report.seconds;
        out["best_seconds"] = report.best_seconds;
        out["threads"] = report.threads;
        out["seed"] = report.seed;
        out["stopped"] = report.stopped;
        std::cout << out.dump(2) << std::endl;
        return;
    }
    std::printf("%s\n%s\n", format_number(report.cost, separator).c_str(), report.layout.c_str());
    if (report.total)
        std::printf("total: %s\n", report.total->c_str());
}

} // namespace rcplan::cli
