/*
 * Gives the fields and buttons of a history window their tooltips from one table. Each entry pairs
 * a widget's object name with a Polish source text; the loop looks the widget up in the window,
 * translates the text and sets it. The widgets must therefore exist and be named before the call.
 */
#include "ui/window_tooltips.h"

#include <QCoreApplication>
#include <QWidget>

namespace rcplan {

// Translation happens during the call, so a translator has to be installed beforehand. Tooltips
// already set do not follow a later change of language, but calling this again replaces them.
void set_history_tooltips(QWidget& window)
{
    // Both members point to string literals, so the static table can hold plain pointers. The
    // ranges quoted in the texts, such as 1 to 500, are only words: nothing here ties them to the
    // limits a run applies, so a change of those limits has to be repeated in the table.
    struct Tip {
        const char* field;
        const char* text;
    };
    // The texts are translated in the window's own context.
    static const Tip tips[] = {
        {"Edit1", QT_TRANSLATE_NOOP("TForm5", "Rozwiązanie: metoda przebiegu – „Algorytm genetyczny”, "
                                              "„Przeszukiwanie z Tabu” lub „Rozwiązanie najlepsze”")},
        {"Edit3", QT_TRANSLATE_NOOP("TForm5", "Ilość wykonań: pokolenia lub kroki przebiegu, od 1 do 500; "
                                              "przebieg przerwany podaje też, ile z nich wykonał")},
        {"Edit2", QT_TRANSLATE_NOOP("TForm5", "Wielkość populacji (algorytm genetyczny): od 10 do 100 "
                                              "chromosomów, co 10")},
        {"Edit4", QT_TRANSLATE_NOOP("TForm5", "Rozmiar sieci: liczba komórek w wierszu, od 4 do 100")},
        {"Edit8", QT_TRANSLATE_NOOP("TForm5", "Metoda selekcji (algorytm genetyczny): ruletkowa, rankingowa "
                                              "lub turniejowa")},
        {"Edit11", QT_TRANSLATE_NOOP("TForm5", "Wielkość elity (tryb selekcji „z elity”): od 1 do 10 "
                                               "chromosomów")},
        {"Edit5", QT_TRANSLATE_NOOP("TForm5", "Prawdopodobieństwo mutacji (algorytm genetyczny): większe od 0 "
                                              "i nie większe od 1")},
        {"Edit6", QT_TRANSLATE_NOOP("TForm5", "Prawdopodobieństwo krzyżowania (algorytm genetyczny): większe "
                                              "od 0 i nie większe od 1")},
        {"Edit16", QT_TRANSLATE_NOOP("TForm5", "Czas wykonania przebiegu: godziny, minuty i sekundy")},
        {"Edit7", QT_TRANSLATE_NOOP("TForm5", "Tryb selekcji (algorytm genetyczny): „standardowy” lub "
                                              "„z elity”")},
        {"Edit9", QT_TRANSLATE_NOOP("TForm5", "Optymalny koszt: najniższy koszt znaleziony w przebiegu; puste, "
                                              "gdy przeszukiwanie nie poprawiło układu początkowego")},
        {"Edit10", QT_TRANSLATE_NOOP("TForm5", "Nr generacji z optimum: pokolenie lub krok, w którym znaleziono "
                                               "optymalny koszt, od 1 do ilości wykonań")},
        {"Edit12", QT_TRANSLATE_NOOP("TForm5", "Rozmiar sąsiedztwa (Tabu Search): „calosc” lub „zbior”")},
        {"Edit13", QT_TRANSLATE_NOOP("TForm5", "Początkowa wielkość zbioru sąsiadów (Tabu Search, rozmiar "
                                               "sąsiedztwa „zbior”): od 3 do 12")},
        {"Edit14", QT_TRANSLATE_NOOP("TForm5", "Operator sąsiedztwa (Tabu Search): „1 komórka” lub "
                                               "„2 komórki”")},
        {"Edit15", QT_TRANSLATE_NOOP("TForm5", "Interwał czasowy (Tabu Search): od 2 do 10 kroków")},
        {"Edit17", QT_TRANSLATE_NOOP("TForm5", "Ilość wywołań funkcji celu: ile układów wyceniono w przebiegu")},
        {"Edit18", QT_TRANSLATE_NOOP("TForm5", "Model kosztu przebiegu: „rcplan” (model programu) lub "
                                               "„literature” (model z literatury)")},
        {"Memo1", QT_TRANSLATE_NOOP("TForm5", "Optymalny układ sieci: jeden wiersz sieci w linii, 1 – komórka "
                                              "raportująca, 0 – zwykła")},
        {"Button1", QT_TRANSLATE_NOOP("TForm5", "Poprzedni eksperyment")},
        {"Button2", QT_TRANSLATE_NOOP("TForm5", "Następny eksperyment")},
        {"Button3", QT_TRANSLATE_NOOP("TForm5", "Kasuje eksperymenty tego uruchomienia programu; "
                                              "o ich kopii w pliku historii pyta")},
        {"Button4", QT_TRANSLATE_NOOP("TForm5", "Zapisuje pokazywane eksperymenty do pliku CSV i obok do pliku "
                                              "JSON")},
    };
    for (const Tip& tip : tips) {
        // findChild searches nested children too, so fields inside group boxes are found. A name
        // with no match is skipped silently, which means that renaming a widget loses its tooltip
        // without an error. The context passed to translate must equal the one in
        // QT_TRANSLATE_NOOP, which only marks the text for extraction; when no translation is
        // found, the Polish source text is shown.
        if (auto* field = window.findChild<QWidget*>(QString::fromLatin1(tip.field)))
            field->setToolTip(QCoreApplication::translate("TForm5", tip.text));
    }
}

} // namespace rcplan
