#include "ui/shown_message.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace rcplan {

namespace {

constexpr const char* messages_context = "rcplan::RunMessages";
// The context the main window translates its lists' items in.
constexpr const char* list_context = "rcplan::TForm1";

// A message as the layers below write it. %1 … %9 stand for the parts a composed
// message puts in; the first `list_items` of them are items of the window's lists.
struct Known {
    const char* polish;
    int list_items = 0;
};

// clang-format off
const Known known_messages[] = {
    // The checks of a run start: a list with no item chosen or a value out of range.
    {QT_TRANSLATE_NOOP("rcplan::RunMessages", "Blędny parametr w Generator liczb!!!")},
    {QT_TRANSLATE_NOOP("rcplan::RunMessages", "Blędny parametr w Wielkosc populacji!!!")},
    {QT_TRANSLATE_NOOP("rcplan::RunMessages", "Blędny parametr w Wielkosc elity!!!")},
    {QT_TRANSLATE_NOOP("rcplan::RunMessages", "Blędny parametr w Ilosc elity!!!")},
    {QT_TRANSLATE_NOOP("rcplan::RunMessages", "Blędny zakres w Ilosc wykonan AG!!!")},
    {QT_TRANSLATE_NOOP("rcplan::RunMessages", "Blędny zakres w Ilosc wykonan TS!!!")},
    {QT_TRANSLATE_NOOP("rcplan::RunMessages", "Blędny zakres w Rozmiar sieci!!!")},
    {QT_TRANSLATE_NOOP("rcplan::RunMessages", "Blędny zakres w Prawdopodobieństwo krzyżowania!!!")},
    {QT_TRANSLATE_NOOP("rcplan::RunMessages", "Blędny zakres w Prawdopodobieństwo mutacji!!!")},
    {QT_TRANSLATE_NOOP("rcplan::RunMessages", "Blędny parametr w Operator sąsiedztwa!!!")},
    {QT_TRANSLATE_NOOP("rcplan::RunMessages", "Blędny parametr w Rozmiar sąsiedztwa!!!")},
    {QT_TRANSLATE_NOOP("rcplan::RunMessages", "Blędny parametr w Początkowa wielkosc zbioru!!!")},
    {QT_TRANSLATE_NOOP("rcplan::RunMessages", "Blędny zakres w Początkowa wielkosc zbioru!!!")},
    {QT_TRANSLATE_NOOP("rcplan::RunMessages", "Blędny parametr w Interwal czasowy!!!")},
    // An edit field's text that does not convert: the field, then the text in
    // quotes and what it is not.
    {QT_TRANSLATE_NOOP("rcplan::RunMessages", "Blad konwersji w Ilosc wykonan AG! %1")},
    {QT_TRANSLATE_NOOP("rcplan::RunMessages", "Blad konwersji w Ilosc wykonan metody tabu! %1")},
    {QT_TRANSLATE_NOOP("rcplan::RunMessages", "Blad konwersji w Rozmiar sieci: %1")},
    {QT_TRANSLATE_NOOP("rcplan::RunMessages", "Blad konwersji w Prawdopodobieństwo krzyżowania: %1")},
    {QT_TRANSLATE_NOOP("rcplan::RunMessages", "Blad konwersji w Prawdopodobieństwo mutacji: %1")},
    {QT_TRANSLATE_NOOP("rcplan::RunMessages", "Blad konwersji w Czas rozwiązania: %1")},
    {QT_TRANSLATE_NOOP("rcplan::RunMessages", "Czas rozwiązania musi wynosić od %1 do %2 sekund.")},
    // The tabu search's tables for the chosen neighbourhood.
    {QT_TRANSLATE_NOOP("rcplan::RunMessages",
                       "Zbyt duże sąsiedztwo: \"%1\" z \"%2\" na sieci %3 x %4 to %5 sąsiadów w kroku, a tablice "
                       "przeszukiwania potrzebowałyby %6 pamięci (dopuszczalne %7). Wybierz mniejszą sieć."), 2},
    {QT_TRANSLATE_NOOP("rcplan::RunMessages",
                       "Zbyt duże sąsiedztwo: \"%1\" z \"%2\" na sieci %3 x %4 to %5 sąsiadów w kroku, a tablice "
                       "przeszukiwania potrzebowałyby %6 pamięci (dopuszczalne %7). Wybierz \"zbior\" albo "
                       "mniejszą sieć."), 2},
    // A network that cannot be priced, a run without memory.
    {QT_TRANSLATE_NOOP("rcplan::RunMessages", "Suma wag wywołań w sieci wynosi 0 - nie można obliczyć kosztu.")},
    {QT_TRANSLATE_NOOP("rcplan::RunMessages", "Brak pamięci na tablice tego przebiegu.")},
    // A network file refused by its load.
    {QT_TRANSLATE_NOOP("rcplan::RunMessages",
                       "Plik opisuje siec wieksza niz %1 x %2 komórek - siec nie zostala wczytana.")},
    {QT_TRANSLATE_NOOP("rcplan::RunMessages", "Plik '%1' jest za duży, by go wczytać.")},
};
// clang-format on

// A known message as a pattern of the whole text: its fixed parts as they are,
// each %n a part of any text, and the placeholders' numbers in their order.
struct Pattern {
    const Known* known;
    QRegularExpression expression;
    std::vector<int> arguments;
};

const std::vector<Pattern>& patterns()
{
    static const std::vector<Pattern> all = [] {
        static const QRegularExpression placeholder(QStringLiteral("%([1-9])"));
        std::vector<Pattern> built;
        for (const Known& known : known_messages) {
            const QString polish = QString::fromUtf8(known.polish);
            Pattern pattern{&known, {}, {}};
            QString expression;
            qsizetype at = 0;
            for (const QRegularExpressionMatch& match : placeholder.globalMatch(polish)) {
                expression += QRegularExpression::escape(polish.mid(at, match.capturedStart() - at)) +
                              QStringLiteral("(.*?)");
                pattern.arguments.push_back(match.captured(1).toInt());
                at = match.capturedEnd();
            }
            expression += QRegularExpression::escape(polish.mid(at));
            pattern.expression = QRegularExpression(QRegularExpression::anchoredPattern(expression),
                                                    QRegularExpression::DotMatchesEverythingOption);
            built.push_back(std::move(pattern));
        }
        return built;
    }();
    return all;
}

// The parts a message put in, by their placeholders' numbers.
using Parts = std::array<std::optional<QString>, 10>;

// The translated text with each %n replaced by its part, in one pass, so that a
// part holding a "%1" of its own (a typed text, a file name) is kept as it is.
QString filled(const QString& text, const Parts& parts)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('%') && i + 1 < text.size() && text[i + 1] >= QLatin1Char('1') &&
            text[i + 1] <= QLatin1Char('9')) {
            const auto number = static_cast<std::size_t>(text[i + 1].unicode() - '0');
            if (parts[number]) {
                result += *parts[number];
                ++i;
                continue;
            }
        }
        result += c;
    }
    return result;
}

} // namespace

QString shown_message(std::string_view text)
{
    const QString message = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    for (const Pattern& pattern : patterns()) {
        const QRegularExpressionMatch match = pattern.expression.match(message);
        if (!match.hasMatch())
            continue;
        Parts parts;
        for (std::size_t k = 0; k < pattern.arguments.size(); ++k) {
            const int number = pattern.arguments[k];
            QString part = match.captured(static_cast<int>(k) + 1);
            if (number <= pattern.known->list_items)
                part = QCoreApplication::translate(list_context, part.toUtf8().constData());
            parts[static_cast<std::size_t>(number)] = part;
        }
        return filled(QCoreApplication::translate(messages_context, pattern.known->polish), parts);
    }
    return message;
}

} // namespace rcplan
