/*
 * Compares the CSV and JSON texts made from experiment records with expected texts, character by
 * character where the whole output matters. Two sample records, one genetic and one tabu, fill
 * largely different fields, so a value in the wrong column or an unset field that is dropped shows
 * up. The CSV has a fixed set of columns without the statistics, while the JSON puts the
 * statistics first and gains one extra line for a run that was stopped. The remaining tests start
 * from an empty record and set a single field, which leaves the rest of the expected text to be
 * counted in commas.
 */
#include "experiment/history_export.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

namespace rcplan {
namespace {

// There are 24 columns, hence 23 commas in a row. The tests below count on that number, so a new
// column means changing their comma counts as well.
const std::string csv_header =
    "method,population_size,iteration_count,network_size,mutation_probability,crossover_probability,unused_8,"
    "unused_9,unused_10,unused_11,selection_mode,unused_13,elite_size,selection_method,best_layout,best_cost,"
    "best_generation,neighbourhood_size,initial_set_size,neighbourhood_operator,tabu_interval,elapsed_time,"
    "evaluations,cost_model\r\n";

// Leaves the neighbourhood and tabu fields unset. "0,05" and "0.8" are there side by side because
// only the one with a comma needs quotes in the CSV.
eksperyment ga_record()
{
    eksperyment r;
    r.stats = {{0, 50.0, 60.0, 70.0}, {1, 49.99, 59.5, 69.25}};
    r.method = RunMethod::ga;
    r.population_size = "40";
    r.iteration_count = "2";
    r.network_size = "4";
    r.mutation_probability = "0,05";
    r.crossover_probability = "0.8";
    r.selection_mode = "z elity";
    r.elite_size = "3";
    r.selection_method = "rankingowa";
    r.best_layout = "0100001000010010";
    r.best_cost = "41,5";
    r.best_generation = "2";
    r.elapsed_time = "00:00:01";
    r.evaluations = "80";
    r.cost_model = "rcplan";
    return r;
}

// Shares with ga_record only the method, the iteration count, the network size, the elapsed time,
// the evaluations and the cost model. It adds a letter outside ASCII and an elapsed time of
// three-digit hours, which must pass through unchanged.
eksperyment tabu_record()
{
    eksperyment r;
    r.stats = {{0, 40.0, 45.0, 49.5}};
    r.method = RunMethod::tabu;
    r.iteration_count = "1";
    r.network_size = "10";
    r.neighbourhood_size = "zbior";
    r.initial_set_size = "5";
    r.neighbourhood_operator = "2 komórki";
    r.tabu_interval = "3";
    r.elapsed_time = "100:00:00";
    r.evaluations = "123456";
    r.cost_model = "literature";
    return r;
}

TEST(HistoryCsv, HeaderThenOneRowPerRecordInRecordOrder)
{
    const History history{ga_record(), tabu_record()};
    // Each record gives one row however many points its stats hold: the first has two, the second
    // one. An unset field still keeps its comma, or the later values would slide into the wrong
    // columns.
    EXPECT_EQ(history_csv(history),
              csv_header +
                  // decimal commas are quoted, decimal points are not
                  "Algorytm genetyczny,40,2,4,\"0,05\",0.8,,,,,z elity,,3,rankingowa,0100001000010010,\"41,5\",2,,,,,"
                  "00:00:01,80,rcplan\r\n"
                  "Przeszukiwanie z Tabu,,1,10,,,,,,,,,,,,,,zbior,5,2 komórki,3,100:00:00,123456,literature\r\n");
}

// A free-text field holding a comma, a quote or a line end is quoted, its quotes doubled.
TEST(HistoryCsv, QuotesFieldsWithQuotesAndLineEnds)
{
    struct Case {
        const char* text;
        const char* field;
    };
    // A lone quote becomes four characters: the enclosing pair around the quote written twice. The
    // empty text stays empty and gets no quotes.
    const Case cases[] = {
        {"plain", "plain"},
        {"a\"b", "\"a\"\"b\""},
        {"a\r\nb", "\"a\r\nb\""},
        {"a\nb", "\"a\nb\""},
        {"\"", "\"\"\"\""},
        {"a,b", "\"a,b\""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        eksperyment record;
        record.selection_mode = c.text;
        // selection_mode is column 11 of 24, so 10 commas stand before it and 13 after it.
        EXPECT_EQ(history_csv({record}), csv_header + std::string(10, ',') + c.field + std::string(13, ',') + "\r\n");
    }
}

// Every form writes the method as its name in the record, and nothing for a record
// whose method never filled it (a run that failed before).
TEST(HistoryExport, MethodIsWrittenAsItsRecordName)
{
    struct Case {
        std::optional<RunMethod> method;
        const char* text;
    };
    const Case cases[] = {
        {RunMethod::ga, "Algorytm genetyczny"},
        {RunMethod::tabu, "Przeszukiwanie z Tabu"},
        {RunMethod::solve, "Rozwiązanie najlepsze"},
        {std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        eksperyment record;
        record.method = c.method;
        // The method is the first column, so the other 23 empty ones follow as 23 commas.
        EXPECT_EQ(history_csv({record}), csv_header + c.text + std::string(23, ',') + "\r\n");
        const std::string line = "\"method\": \"" + std::string(c.text) + "\",\n";
        // The line end and the exact number of spaces in front tie the match to a whole line at
        // that depth, so the same words elsewhere in the text would not count.
        EXPECT_NE(history_json({record}).find("\n    " + line), std::string::npos);
        EXPECT_NE(record_json_text(record).find("\n  " + line), std::string::npos);
    }
}

TEST(HistoryCsv, EmptyHistoryIsTheHeaderAlone)
{
    EXPECT_EQ(history_csv({}), csv_header);
}

TEST(HistoryJson, RecordsWithStatsFirstAndFieldsInRecordOrder)
{
    const History history{ga_record(), tabu_record()};
    // Whole costs keep their ".0", while the generation is written as an integer. Unset fields
    // appear as "" rather than being left out, and the text ends with one line end after the
    // closing bracket.
    const std::string expected = R"([
  {
    "stats": [
      [
        0,
        50.0,
        60.0,
        70.0
      ],
      [
        1,
        49.99,
        59.5,
        69.25
      ]
    ],
    "method": "Algorytm genetyczny",
    "population_size": "40",
    "iteration_count": "2",
    "network_size": "4",
    "mutation_probability": "0,05",
    "crossover_probability": "0.8",
    "unused_8": "",
    "unused_9": "",
    "unused_10": "",
    "unused_11": "",
    "selection_mode": "z elity",
    "unused_13": "",
    "elite_size": "3",
    "selection_method": "rankingowa",
    "best_layout": "0100001000010010",
    "best_cost": "41,5",
    "best_generation": "2",
    "neighbourhood_size": "",
    "initial_set_size": "",
    "neighbourhood_operator": "",
    "tabu_interval": "",
    "elapsed_time": "00:00:01",
    "evaluations": "80",
    "cost_model": "rcplan"
  },
  {
    "stats": [
      [
        0,
        40.0,
        45.0,
        49.5
      ]
    ],
    "method": "Przeszukiwanie z Tabu",
    "population_size": "",
    "iteration_count": "1",
    "network_size": "10",
    "mutation_probability": "",
    "crossover_probability": "",
    "unused_8": "",
    "unused_9": "",
    "unused_10": "",
    "unused_11": "",
    "selection_mode": "",
    "unused_13": "",
    "elite_size": "",
    "selection_method": "",
    "best_layout": "",
    "best_cost": "",
    "best_generation": "",
    "neighbourhood_size": "zbior",
    "initial_set_size": "5",
    "neighbourhood_operator": "2 komórki",
    "tabu_interval": "3",
    "elapsed_time": "100:00:00",
    "evaluations": "123456",
    "cost_model": "literature"
  }
]
)";
    EXPECT_EQ(history_json(history), expected);
}

// A stopped run's record names its completed count right after the count it was
// set to, in the export and in the history file's appends; the CSV keeps its columns.
TEST(HistoryJson, StoppedRecordCarriesItsCompletedCount)
{
    eksperyment stopped = tabu_record();
    // Set to 500 but ended after 1, in line with the single point in the record's stats.
    stopped.iteration_count = "500";
    stopped.completed_count = "1";
    const std::string finished_json = history_json({tabu_record()});
    EXPECT_EQ(finished_json.find("completed_count"), std::string::npos);
    // The export nests records in a list; the history file's append writes one alone.
    const std::pair<std::string, std::string> texts[] = {{history_json({stopped}), "    "},
                                                         {record_json_text(stopped), "  "}};
    for (const auto& [json, indent] : texts) {
        SCOPED_TRACE(json);
        // Matching the lines on both sides pins the place of the new line, not just its presence.
        EXPECT_NE(json.find("\"iteration_count\": \"500\",\n" + indent + "\"completed_count\": \"1\",\n" + indent +
                            "\"network_size\": \"10\","),
                  std::string::npos);
    }
    // Apart from the one line, the record is the finished one's.
    const std::string line = "    \"completed_count\": \"1\",\n";
    std::string without = history_json({stopped});
    // Has to stop the test here, because erase at npos would throw std::out_of_range.
    ASSERT_NE(without.find(line), std::string::npos);
    without.erase(without.find(line), line.size());
    stopped.completed_count.clear();
    // With the line cut from the one text and the field cleared for the other, both must be equal,
    // so the count changes nothing else in the record.
    EXPECT_EQ(without, history_json({stopped}));
    EXPECT_EQ(history_csv({stopped}).find("completed"), std::string::npos);
}

TEST(HistoryJson, EmptyHistoryAndTextsThatNeedEscaping)
{
    EXPECT_EQ(history_json({}), "[]\n");
    eksperyment record;
    record.selection_mode = "a\"b\\c\r\n";
    record.best_layout = "\xff";  // not UTF-8: replaced, never an exception
    const std::string json = history_json({record});
    // In the raw string the backslashes are part of the JSON: the quote, the backslash, the CR and
    // the LF of the field each come out as two characters.
    EXPECT_NE(json.find(R"("selection_mode": "a\"b\\c\r\n",)"), std::string::npos) << json;
    // EF BF BD is the UTF-8 form of U+FFFD, the replacement character.
    EXPECT_NE(json.find("\"best_layout\": \"\xEF\xBF\xBD\","), std::string::npos) << json;
}

} // namespace
} // namespace rcplan
