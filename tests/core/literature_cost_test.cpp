/*
 * Checks LiteratureCost, the exact integer pricing of reporting layouts on square grids, and the
 * decimal text of its totals. Small and patterned networks are compared with a literal reference,
 * a grid of a million cells with sums worked out by hand, and twelve published networks with their
 * known totals. Those twelve are parsed from the text in `published` by published_network, and the
 * 4 x 4 ones are also searched over all their layouts. Each pricing leaves its vicinities in the
 * cost object, so they have to be read before the next one.
 */
#include "core/cost/literature_cost.h"
#include "core/network.h"
#include "tests/core/cost_networks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace rcplan {
namespace {

using testing::Grid;
using testing::network_of;
using testing::total_of;
using testing::random_network;
using testing::vicinity_of;

// The cases both models share are in cost_models_test.cpp; here what only the
// literature's model has: its exact totals, patterned layouts, published layouts.

TEST(CostTotalText, Decimal)
{
    // Builds 2^127 - 1 from two parts, as C++ has no literal this wide: 64 one bits shifted up by
    // 63 fill bits 63 to 126, and the largest 64-bit signed value fills the 63 bits below. The
    // smallest value is written as -largest - 1 because 2^127 itself does not fit.
    const CostTotal largest = static_cast<CostTotal>(std::numeric_limits<std::uint64_t>::max()) << 63 |
                              static_cast<CostTotal>(std::numeric_limits<std::int64_t>::max());
    struct Case {
        CostTotal total;
        const char* text;
    };
    const Case cases[] = {
        {0, "0"},
        {7, "7"},
        {-12, "-12"},
        {98535, "98535"},
        {static_cast<CostTotal>(std::numeric_limits<std::int64_t>::max()) + 1, "9223372036854775808"},
        {largest, "170141183460469231731687303715884105727"},
        {-largest - 1, "-170141183460469231731687303715884105728"},
    };
    for (const Case& tc : cases)
        EXPECT_EQ(cost_total_text(tc.total), tc.text);
}

// A loaded network far larger than any run uses, with the largest weights: the
// total passes 64 bits and must stay exact.
TEST(LiteratureCost, ThousandByThousandNetworkWithLargestWeights)
{
    const std::int32_t size = 1000;
    const std::int32_t heaviest = std::numeric_limits<std::int32_t>::max();
    Network network(size);
    for (Cell& cell : network.cells())
        cell = Cell{0, heaviest, heaviest};
    // One reporting cell in the middle leaves all the others joined, so it reaches 999,999
    // ordinary cells and has vicinity 10^6, and each of those cells takes the same value from it.
    network.at(500, 500).reporting = 1;
    network.compute_total_call_weight();
    std::atomic<std::int64_t> count{0};
    LiteratureCost cost(count);
    // 10^6 cells of vicinity 10^6, and ten times one update weight.
    EXPECT_EQ(cost_total_text(cost.layout_total(network)), "2147483647021474836470");
    EXPECT_EQ(cost.vicinity_grid()[0], 1'000'000);
    // Every fifth row and column reporting: ordinary 4 x 4 blocks. A reporting
    // cell between two blocks touches both; so does a crossing, through its two
    // diagonal neighbours; a corner of the grid touches none.
    for (std::int32_t r = 0; r < size; ++r)
        for (std::int32_t c = 0; c < size; ++c)
            network.at(r, c).reporting = (r % 5 == 0 || c % 5 == 0) ? 1 : 0;
    // Only the flags have changed since the total call weight was computed, so it still holds.
    const CostTotal total = cost.layout_total(network);
    const Grid vicinity = vicinity_of(cost);
    // Ties the total to the vicinities, so the few cells looked up below are checked as part of
    // what was priced.
    EXPECT_EQ(total, total_of(network, vicinity));
    struct Expected {
        std::int32_t r, c, vicinity;
    };
    // A block has 16 cells, so a reporting cell that touches two has 1 + 16 + 16 = 33, and one on
    // the edge of the grid, such as (0, 3), has 1 + 16 = 17. The crossings (5, 5) and (5, 10) lie
    // in an odd and an even column. The ordinary cells (1, 1) and (999, 999) take the largest
    // vicinity around their block, which is 33 even in the last corner.
    for (const Expected& e : {Expected{5, 2, 33}, Expected{5, 5, 33}, Expected{5, 10, 33}, Expected{0, 0, 1},
                              Expected{0, 3, 17}, Expected{1, 1, 33}, Expected{999, 999, 33}}) {
        SCOPED_TRACE(std::to_string(e.r) + "," + std::to_string(e.c));
        EXPECT_EQ(vicinity[static_cast<std::size_t>(e.r * size + e.c)], e.vicinity);
    }
}

// One LiteratureCost across all sizes, so its reused work arrays are checked too.
void expect_same_as_literal(LiteratureCost& cost, const Network& network, int& failures)
{
    Grid literal;
    // The reference returns its total and fills `literal` in the same call.
    const CostTotal expected = reference_literature_total(network, &literal);
    const CostTotal fast = cost.layout_total(network);
    // The vicinities are compared as well as the total, since a wrong vicinity on a cell with call
    // weight 0 would not change the total.
    if (fast != expected || vicinity_of(cost) != literal) {
        // Each mismatch is counted, but only the first three are printed, as a layout of size 65
        // takes 4225 flags. The counter belongs to the caller, so the limit holds across all its
        // networks.
        if (++failures <= 3)
            ADD_FAILURE() << "differs from the literal cost on the layout " << layout_text(network) << " of size "
                          << network.size() << ": " << cost_total_text(fast) << " against "
                          << cost_total_text(expected);
    }
}

// Layouts with a structure random ones rarely have: stripes along rows, columns
// and both diagonals, a checkerboard, rings.
TEST(LiteratureCostProperty, SameAsLiteralOnPatterns)
{
    struct Case {
        const char* name;
        bool (*reporting)(std::int32_t r, std::int32_t c);
    };
    // The 400 is a multiple of 4, so it keeps r - c + 400 positive without moving the stripes. The
    // rings are squares around (33, 33), one at each distance 0, 5, 10 and so on. A grid of size 7
    // sees only distances 27 to 33, so just one bent line reports there, where the smaller of r
    // and c is 3.
    const Case cases[] = {
        {"rows", [](std::int32_t r, std::int32_t) { return r % 3 == 1; }},
        {"columns", [](std::int32_t, std::int32_t c) { return c % 3 == 1; }},
        {"odd columns", [](std::int32_t, std::int32_t c) { return c % 2 == 1; }},
        {"even columns", [](std::int32_t, std::int32_t c) { return c % 2 == 0; }},
        {"diagonal", [](std::int32_t r, std::int32_t c) { return (r + c) % 4 == 0; }},
        {"other diagonal", [](std::int32_t r, std::int32_t c) { return (r - c + 400) % 4 == 0; }},
        {"checkerboard", [](std::int32_t r, std::int32_t c) { return (r + c) % 2 == 0; }},
        {"rings", [](std::int32_t r, std::int32_t c) { return std::max(std::abs(r - 33), std::abs(c - 33)) % 5 == 0; }},
    };
    std::mt19937 random(99);
    std::atomic<std::int64_t> count{0};
    // The sizes alternate between 7 and 65, so a small network follows a large one and values left
    // over from the large one would show.
    LiteratureCost cost(count);
    int failures = 0;
    for (const Case& tc : cases)
        for (const std::int32_t size : {7, 65}) {
            SCOPED_TRACE(std::string(tc.name) + " " + std::to_string(size));
            // Only the random weights are kept; the loops below overwrite each reporting flag with
            // the pattern.
            Network network = random_network(random, size, 0.0, false);
            for (std::int32_t r = 0; r < size; ++r)
                for (std::int32_t c = 0; c < size; ++c)
                    network.at(r, c).reporting = tc.reporting(r, c) ? 1 : 0;
            expect_same_as_literal(cost, network, failures);
        }
    EXPECT_EQ(failures, 0);
}

// The twelve classic test networks with their best-known layouts and totals in
// this model: weights "update/call" row by row, from the file Instance.m of the
// public repository Zakaria-Dahi/Mathematic_Oracle_Optimiser_For_User_tracking
// (commit 50863cd0cc11f9cd628ac8649e0d302586944daa), which takes them from
// E. Alba's set at http://oplink.lcc.uma.es/problems/mmp.html with network 2
// corrected; the layouts reach the best-known totals, the 4 x 4 ones are optima.
struct Published {
    const char* name;
    std::int32_t size;
    // Ten times the update weights of the reporting cells, plus call weight times vicinity over
    // all cells. For TN1 the reporting cells' update weights sum to 7235, so 72350 of the 98535 is
    // updates and 26185 is paging.
    std::int64_t total;
    // The total divided by the sum of the call weights: for TN1, 98535 / 7824 = 12.5939.
    double per_call;  // rounded to four decimals
    // One character per cell, row by row, '1' for reporting. TN1 reads 0110, 1011, 1110, 1101 from
    // the top row down.
    const char* layout;
    const char* weights;
};

// An entry needs size x size layout characters and as many weight pairs. Each row of weights but
// the last ends in a blank, because adjacent string literals are joined with nothing between them.
const Published published[] = {
    {"TN1 Network_1_4x4", 4, 98535, 12.5939, "0110101111101101",
     "452/484 767/377 360/284 548/518 "
     "591/365 1451/1355 816/438 574/415 "
     "647/366 989/435 1105/510 736/501 "
     "529/470 423/376 1058/569 434/361"},
    {"TN2 Network_2_4x4", 4, 97156, 12.4783, "1000110111110011",
     "280/353 762/438 686/599 617/503 "
     "447/403 978/560 1349/648 562/431 "
     "608/412 1305/681 966/508 466/408 "
     "664/503 710/530 746/473 282/336"},
    {"TN3 Network_3_4x4", 4, 95038, 12.1408, "0110101111010110",
     "488/455 765/290 271/201 626/475 "
     "550/247 1572/1479 1010/377 635/300 "
     "526/240 962/422 1643/1545 642/274 "
     "570/485 249/196 842/354 516/488"},
    {"TN4 Network_1_6x6", 6, 173701, 24.3791, "100000000001011111111110100000000000",
     "335/97 944/155 588/103 1478/500 897/545 793/495 "
     "646/127 1159/119 1184/115 854/95 1503/529 753/140 "
     "744/120 819/103 542/61 476/103 937/117 603/69 "
     "617/90 888/102 452/53 581/86 773/86 741/125 "
     "693/131 1535/576 921/128 1225/73 1199/133 710/139 "
     "782/464 879/477 1553/532 613/68 1044/121 400/148"},
    {"TN5 Network_2_6x6", 6, 182331, 25.5616, "000100011100100011110111001100001100",
     "373/86 958/155 264/99 571/119 431/132 451/97 "
     "693/153 1258/149 847/112 1412/173 1350/163 711/135 "
     "356/81 951/171 2282/1016 2276/1067 1217/139 341/96 "
     "337/87 1210/121 2228/979 1104/171 718/99 362/113 "
     "669/119 1189/158 1032/157 620/93 893/140 596/112 "
     "367/74 389/108 418/120 220/102 799/120 344/117"},
    {"TN6 Network_3_6x6", 6, 174519, 24.5767, "000100000110011011100110111000001000",
     "859/659 1561/621 450/93 599/98 535/151 425/138 "
     "1219/590 1638/137 991/114 646/72 587/97 361/94 "
     "559/101 787/110 1738/191 1433/165 562/87 404/63 "
     "342/79 595/97 1312/164 1129/92 884/102 630/138 "
     "306/80 593/87 603/82 977/136 1354/122 1225/641 "
     "421/158 594/163 689/99 569/115 1554/631 733/534"},
    {"TN7 Network_1_8x8", 8, 307695, 28.4982, "0010100000101100011111111010010110100101111111100011010000010100",
     "354/160 819/198 214/75 394/147 238/135 505/99 433/134 397/134 "
     "588/164 895/121 658/129 636/121 462/104 925/134 1017/163 339/86 "
     "398/122 657/95 945/122 1088/161 828/148 995/130 687/128 295/114 "
     "324/101 652/153 1130/142 2558/912 1445/191 959/151 602/133 314/92 "
     "311/123 632/127 1250/155 2470/991 2299/847 1051/188 602/140 350/124 "
     "282/81 796/135 1226/147 1076/149 1301/172 909/128 622/128 413/105 "
     "367/115 1125/143 1053/127 585/126 701/118 722/109 856/96 646/184 "
     "422/136 426/122 568/142 264/138 480/143 223/92 734/114 341/153"},
    {"TN8 Network_2_8x8", 8, 287149, 27.0258, "0010100000101000011111001010111110100101111101010011111000010100",
     "293/88 651/134 239/53 470/73 379/69 1089/435 690/435 615/416 "
     "509/137 557/68 472/68 481/80 678/100 860/124 1229/446 851/401 "
     "328/71 527/77 551/86 708/64 626/109 640/69 924/108 507/86 "
     "334/74 1187/171 868/74 1324/512 666/86 775/87 842/60 358/50 "
     "366/75 1545/149 1148/92 1239/420 1406/469 1088/104 1203/154 304/76 "
     "646/56 1215/92 758/91 646/103 885/101 780/78 1024/169 307/74 "
     "937/477 1308/544 879/110 682/87 533/62 527/70 602/69 454/123 "
     "666/463 703/454 1118/465 353/133 474/67 258/54 629/131 273/102"},
    {"TN9 Network_3_8x8", 8, 264204, 24.5019, "0001100000011000000111011101011001101011101110000001100000011000",
     "225/85 692/128 471/124 776/104 478/106 1034/152 931/678 890/807 "
     "445/124 866/137 1068/136 699/112 737/108 796/120 1569/706 520/117 "
     "324/93 651/94 754/75 582/83 552/99 570/98 809/103 384/92 "
     "330/85 588/89 652/117 584/89 570/107 540/84 620/88 298/85 "
     "376/102 659/140 604/98 577/100 522/77 558/88 615/101 336/88 "
     "381/112 763/129 639/99 565/103 567/117 765/104 641/119 345/96 "
     "566/148 1579/716 852/149 876/104 789/144 1126/126 948/164 485/134 "
     "905/756 1000/744 1100/179 429/83 902/109 536/114 706/113 253/102"},
    {"TN10 Network_1_10x10", 10, 385927, 22.8184, "0001110100000101111111111001011101000101001011111001111101001010001011011001111110111010001101111000",
     "144/83 304/98 201/66 266/85 137/100 206/80 127/79 393/112 162/46 187/116 "
     "265/82 552/99 565/83 467/95 277/114 444/109 387/95 752/83 457/76 271/84 "
     "249/80 468/90 469/74 612/103 571/114 1335/678 802/112 656/87 731/124 274/86 "
     "367/104 533/125 429/84 542/83 1306/708 1308/615 773/120 468/107 597/81 374/99 "
     "866/780 1050/697 523/105 588/113 687/113 735/132 634/97 449/99 595/133 852/699 "
     "852/768 595/97 507/86 687/101 728/123 825/154 628/109 528/91 1097/667 894/735 "
     "374/82 523/94 468/73 891/130 1414/692 1368/669 653/115 445/88 590/99 385/100 "
     "309/74 647/104 717/96 878/104 1367/653 602/128 709/100 603/91 530/99 288/72 "
     "317/93 462/82 793/116 430/105 455/117 294/94 526/108 619/120 580/101 261/72 "
     "169/98 178/99 378/91 118/89 214/77 123/79 264/67 232/115 344/87 162/82"},
    {"TN11 Network_2_10x10", 10, 357368, 21.4455, "0001110000000101000011111111011101001011001100111001110011001101001011101111111100001010000000111000",
     "461/619 665/584 534/554 449/89 172/91 339/84 201/93 438/89 186/63 144/64 "
     "542/553 803/515 884/528 552/75 388/62 384/68 417/77 559/95 403/90 247/60 "
     "233/79 408/90 550/83 538/93 431/57 604/99 347/65 404/91 539/75 290/69 "
     "248/103 540/107 423/76 526/74 840/107 822/152 404/52 413/68 501/71 376/113 "
     "608/434 1120/586 581/90 449/62 489/70 489/97 516/96 592/86 600/67 703/496 "
     "705/573 693/110 573/99 525/93 503/86 503/71 522/78 642/91 1076/589 639/490 "
     "380/83 577/100 466/88 415/94 790/115 841/123 590/81 437/49 481/92 249/94 "
     "267/60 555/109 426/58 422/60 640/91 502/75 535/90 571/95 403/81 239/85 "
     "276/80 403/84 575/71 460/77 385/69 385/77 585/98 881/492 751/408 496/566 "
     "150/79 169/70 394/100 199/99 357/93 212/84 477/83 573/585 639/570 450/615"},
    {"TN12 Network_3_10x10", 10, 370868, 22.1229, "0101100011111010000110111000010001110110111101101111011011110110111000100001110111000101110100011010",
     "392/562 551/509 440/466 441/83 200/49 430/45 280/90 347/84 109/30 98/43 "
     "452/502 723/467 813/440 721/99 572/60 643/82 600/92 547/95 289/77 205/74 "
     "544/441 842/446 1008/417 683/88 614/69 501/85 702/123 644/95 469/77 296/64 "
     "617/457 911/412 989/365 472/69 428/65 306/70 421/76 482/75 441/67 276/68 "
     "387/74 586/82 591/94 357/67 321/66 289/47 318/66 453/58 454/77 278/81 "
     "294/80 477/83 514/90 309/48 265/51 325/73 348/64 595/102 569/80 383/100 "
     "278/66 455/69 540/81 438/79 310/63 429/82 473/83 1070/450 901/414 659/483 "
     "288/53 481/97 705/125 675/127 476/47 629/70 757/90 1041/434 912/395 596/499 "
     "190/37 306/69 558/120 579/102 668/99 544/68 743/88 815/490 736/440 517/587 "
     "113/41 140/59 342/81 256/64 461/70 212/57 484/76 470/470 542/419 374/459"},
};

Network published_network(const Published& net)
{
    Network network(net.size);
    std::istringstream weights(net.weights);
    for (Cell& cell : network.cells()) {
        // Reset for each cell, so when the text runs out the failed read leaves 0 here and the
        // check below reports it.
        char slash = 0;
        // Reads one pair such as "767/377" as update weight 767 and call weight 377; the blanks
        // between pairs are skipped by the stream.
        weights >> cell.update_weight >> slash >> cell.call_weight;
        EXPECT_EQ(slash, '/');
    }
    // Catches too many weights: after the last cell the text must be used up, apart from white
    // space. Too few are caught by the slash check above.
    EXPECT_TRUE(weights.eof() || (weights >> std::ws).eof());
    const std::string layout = net.layout;
    // These are EXPECT checks because ASSERT returns without a value and so cannot be used in a
    // function that returns a Network. A bad entry is reported, but loading goes on.
    EXPECT_EQ(layout.size(), static_cast<std::size_t>(network.cell_count()));
    for (std::int32_t p = 0; p < network.cell_count(); ++p)
        network[p].reporting = layout[static_cast<std::size_t>(p)] - '0';
    // Has to come after the weights are read, since the cost per call divides by this total.
    network.compute_total_call_weight();
    return network;
}

TEST(LiteratureCost, PublishedBestKnownLayoutsPriceToTheirTotals)
{
    std::atomic<std::int64_t> count{0};
    LiteratureCost cost(count);
    for (const Published& net : published) {
        SCOPED_TRACE(net.name);
        const Network network = published_network(net);
        // The same layout is priced three ways: from the flags in the network, from a layout
        // handed over separately, and by the literal reference. All must give the published total,
        // so a mistyped weight and a wrong pricing both show up here.
        EXPECT_EQ(cost.layout_total(network), net.total);
        EXPECT_EQ(cost.layout_total(network, network.layout()), net.total);
        EXPECT_EQ(reference_literature_total(network), net.total);
        const double per_call = cost.layout_cost(network);
        // Compared exactly: the cost must be the integer total divided once, with no rounding on
        // the way.
        EXPECT_EQ(per_call, static_cast<double>(net.total) / static_cast<double>(network.total_call_weight));
        // The published figure has four decimals, so rounding can move it by at most half a unit
        // in the last place, 0.00005.
        EXPECT_NEAR(per_call, net.per_call, 0.00005);
    }
}

// Every layout of each 4 x 4 network: none is cheaper than the published one.
TEST(LiteratureCost, PublishedFourByFourLayoutsAreOptimal)
{
    std::atomic<std::int64_t> count{0};
    LiteratureCost cost(count);
    for (const Published& net : published) {
        if (net.size != 4)
            continue;
        SCOPED_TRACE(net.name);
        const Network network = published_network(net);
        // Only a starting value, replaced by the first layout priced. That one has no reporting
        // cell, so each cell pages all 16: for TN1, 16 x 7824 = 125184.
        CostTotal best = std::numeric_limits<std::int64_t>::max();
        Grid layout(16);
        // Each of the 65536 values is one layout, with bit p as the flag of cell p. The network's
        // own flags play no part, since the layout is handed over separately.
        for (std::uint32_t bits = 0; bits < (1u << 16); ++bits) {
            for (std::size_t p = 0; p < 16; ++p)
                layout[p] = static_cast<std::int32_t>(bits >> p & 1u);
            best = std::min(best, cost.layout_total(network, layout));
        }
        // Equality says two things: no layout is cheaper than the published total, and some layout
        // reaches it.
        EXPECT_EQ(best, net.total);
    }
}

} // namespace
} // namespace rcplan
