<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="pl">
<context>
    <name>ProgramOptions</name>
    <message>
        <source>Plik SQLite, w którym historia eksperymentów zostaje do następnego uruchomienia (domyślnie historia.sqlite w folderze danych użytkownika).</source>
        <translation>SQLite file that keeps the experiment history until the next start (by default historia.sqlite in the user&apos;s data folder).</translation>
    </message>
    <message>
        <source>plik</source>
        <translation>file</translation>
    </message>
    <message>
        <source>Język okien: pl lub en (domyślnie en przy angielskich ustawieniach regionalnych, przy innych pl).</source>
        <translation>Language of the windows: pl or en (by default en with English regional settings, pl with any other).</translation>
    </message>
    <message>
        <source>język</source>
        <translation>language</translation>
    </message>
</context>
<context>
    <name>TForm5</name>
    <message>
        <source>Rozwiązanie: metoda przebiegu – „Algorytm genetyczny”, „Przeszukiwanie z Tabu” lub „Rozwiązanie najlepsze”</source>
        <translation>Solution: the run&apos;s method – &quot;Genetic algorithm&quot;, &quot;Tabu search&quot; or &quot;Best solution&quot;</translation>
    </message>
    <message>
        <source>Ilość wykonań: pokolenia lub kroki przebiegu, od 1 do 500; przebieg przerwany podaje też, ile z nich wykonał</source>
        <translation>Number of runs: generations or steps of the run, from 1 to 500; a stopped run also says how many it completed</translation>
    </message>
    <message>
        <source>Wielkość populacji (algorytm genetyczny): od 10 do 100 chromosomów, co 10</source>
        <translation>Population size (genetic algorithm): 10 to 100 chromosomes, in steps of 10</translation>
    </message>
    <message>
        <source>Rozmiar sieci: liczba komórek w wierszu, od 4 do 100</source>
        <translation>Network size: cells in a row, from 4 to 100</translation>
    </message>
    <message>
        <source>Metoda selekcji (algorytm genetyczny): ruletkowa, rankingowa lub turniejowa</source>
        <translation>Selection method (genetic algorithm): roulette, ranking or tournament</translation>
    </message>
    <message>
        <source>Wielkość elity (tryb selekcji „z elity”): od 1 do 10 chromosomów</source>
        <translation>Elite size (&quot;elite&quot; selection mode): 1 to 10 chromosomes</translation>
    </message>
    <message>
        <source>Prawdopodobieństwo mutacji (algorytm genetyczny): większe od 0 i nie większe od 1</source>
        <translation>Mutation probability (genetic algorithm): above 0 and at most 1</translation>
    </message>
    <message>
        <source>Prawdopodobieństwo krzyżowania (algorytm genetyczny): większe od 0 i nie większe od 1</source>
        <translation>Crossover probability (genetic algorithm): above 0 and at most 1</translation>
    </message>
    <message>
        <source>Czas wykonania przebiegu: godziny, minuty i sekundy</source>
        <translation>Time the run took: hours, minutes and seconds</translation>
    </message>
    <message>
        <source>Tryb selekcji (algorytm genetyczny): „standardowy” lub „z elity”</source>
        <translation>Selection mode (genetic algorithm): &quot;standard&quot; or &quot;elite&quot;</translation>
    </message>
    <message>
        <source>Optymalny koszt: najniższy koszt znaleziony w przebiegu; puste, gdy przeszukiwanie nie poprawiło układu początkowego</source>
        <translation>Optimal cost: the lowest cost found in the run; empty when the search did not improve on the initial layout</translation>
    </message>
    <message>
        <source>Nr generacji z optimum: pokolenie lub krok, w którym znaleziono optymalny koszt, od 1 do ilości wykonań</source>
        <translation>Generation of the optimum: the generation or step in which the optimal cost was found, from 1 to the number of runs</translation>
    </message>
    <message>
        <source>Rozmiar sąsiedztwa (Tabu Search): „calosc” lub „zbior”</source>
        <translation>Neighbourhood size (tabu search): &quot;whole&quot; or &quot;set&quot;</translation>
    </message>
    <message>
        <source>Początkowa wielkość zbioru sąsiadów (Tabu Search, rozmiar sąsiedztwa „zbior”): od 3 do 12</source>
        <translation>Initial size of the neighbour set (tabu search, neighbourhood size &quot;set&quot;): 3 to 12</translation>
    </message>
    <message>
        <source>Operator sąsiedztwa (Tabu Search): „1 komórka” lub „2 komórki”</source>
        <translation>Neighbourhood operator (tabu search): &quot;1 cell&quot; or &quot;2 cells&quot;</translation>
    </message>
    <message>
        <source>Interwał czasowy (Tabu Search): od 2 do 10 kroków</source>
        <translation>Tabu interval (tabu search): 2 to 10 steps</translation>
    </message>
    <message>
        <source>Ilość wywołań funkcji celu: ile układów wyceniono w przebiegu</source>
        <translation>Objective function calls: how many layouts the run priced</translation>
    </message>
    <message>
        <source>Model kosztu przebiegu: „rcplan” (model programu) lub „literature” (model z literatury)</source>
        <translation>The run&apos;s cost model: &quot;rcplan&quot; (the program&apos;s model) or &quot;literature&quot; (the model from the literature)</translation>
    </message>
    <message>
        <source>Optymalny układ sieci: jeden wiersz sieci w linii, 1 – komórka raportująca, 0 – zwykła</source>
        <translation>Optimal network layout: one network row per line, 1 – reporting cell, 0 – ordinary cell</translation>
    </message>
    <message>
        <source>Poprzedni eksperyment</source>
        <translation>Previous experiment</translation>
    </message>
    <message>
        <source>Następny eksperyment</source>
        <translation>Next experiment</translation>
    </message>
    <message>
        <source>Kasuje eksperymenty tego uruchomienia programu; o ich kopii w pliku historii pyta</source>
        <translation>Clears the experiments of this session; asks before removing their copy from the history file</translation>
    </message>
    <message>
        <source>Zapisuje pokazywane eksperymenty do pliku CSV i obok do pliku JSON</source>
        <translation>Saves the experiments shown to a CSV file and a JSON file beside it</translation>
    </message>
</context>
<context>
    <name>WidgetDialogs</name>
    <message>
        <source>Zapisz obraz</source>
        <translation>Save picture</translation>
    </message>
    <message>
        <source>Nie można zapisać pliku %1</source>
        <translation>Cannot save file %1</translation>
    </message>
    <message>
        <source>Rozmiar obrazu</source>
        <translation>Picture size</translation>
    </message>
    <message>
        <source>Szerokość:</source>
        <translation>Width:</translation>
    </message>
    <message>
        <source>Wysokość:</source>
        <translation>Height:</translation>
    </message>
</context>
<context>
    <name>rcplan::CostChart</name>
    <message>
        <source>min</source>
        <translation>min</translation>
    </message>
    <message>
        <source>max</source>
        <translation>max</translation>
    </message>
    <message>
        <source>średnia</source>
        <translation>average</translation>
    </message>
    <message>
        <source>Generowanie</source>
        <translation>Generation</translation>
    </message>
    <message>
        <source>Koszt wyszukania abonenta</source>
        <translation>Subscriber search cost</translation>
    </message>
    <message>
        <source>Zapisz wykres jako PNG...</source>
        <translation>Save chart as PNG...</translation>
    </message>
    <message>
        <source>Zapisz wykres jako SVG...</source>
        <translation>Save chart as SVG...</translation>
    </message>
    <message>
        <source>Cały wykres</source>
        <translation>Whole chart</translation>
    </message>
    <message>
        <source>Obraz PNG (*.png)</source>
        <translation>PNG image (*.png)</translation>
    </message>
    <message>
        <source>Rysunek SVG (*.svg)</source>
        <translation>SVG drawing (*.svg)</translation>
    </message>
    <message>
        <source>Czas [s]</source>
        <translation>Time [s]</translation>
    </message>
    <message>
        <source>najlepszy</source>
        <translation>best</translation>
    </message>
    <message>
        <source>Zapisz wykres w wybranym rozmiarze...</source>
        <translation>Save chart at a chosen size...</translation>
    </message>
</context>
<context>
    <name>rcplan::Dialogs</name>
    <message>
        <source>Otwórz</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Zapisz ślad</source>
        <translation>Save trace</translation>
    </message>
</context>
<context>
    <name>rcplan::GraphMapView</name>
    <message>
        <source>Komórka %1</source>
        <translation>Cell %1</translation>
    </message>
    <message>
        <source>Komórka raportująca: %1</source>
        <translation>Reporting cell: %1</translation>
    </message>
    <message>
        <source>tak</source>
        <translation>yes</translation>
    </message>
    <message>
        <source>nie</source>
        <translation>no</translation>
    </message>
    <message>
        <source>Waga połączeń: %1</source>
        <translation>Call weight: %1</translation>
    </message>
    <message>
        <source>Waga aktualizacji: %1</source>
        <translation>Update weight: %1</translation>
    </message>
    <message>
        <source>Sąsiedzi: %1</source>
        <translation>Neighbours: %1</translation>
    </message>
    <message>
        <source>Wielkość otoczenia: %1</source>
        <translation>Vicinity size: %1</translation>
    </message>
    <message>
        <source>Mapa wymaga współrzędnych komórek (kolumn x i y albo lon i lat), a ta sieć ich nie ma.
Rozwiązanie można uruchomić i bez mapy.</source>
        <translation>The map needs the cells&apos; coordinates (columns x and y, or lon and lat), and this network has none.
The solver runs without a map as well.</translation>
    </message>
    <message>
        <source>Brak sieci: otwórz plik sieci komórek (CSV).</source>
        <translation>No network: open a cell network file (CSV).</translation>
    </message>
    <message>
        <source>Obraz PNG (*.png)</source>
        <translation>PNG image (*.png)</translation>
    </message>
    <message>
        <source>Zapisz obraz jako PNG...</source>
        <translation>Save picture as PNG...</translation>
    </message>
    <message>
        <source>Cała sieć (Home)</source>
        <translation>Whole network (Home)</translation>
    </message>
</context>
<context>
    <name>rcplan::GraphNetworkWindow</name>
    <message>
        <source>Wczytaj sieć komórek (CSV)…</source>
        <translation>Open cell network (CSV)…</translation>
    </message>
    <message>
        <source>Sieć komórek</source>
        <translation>Cell network</translation>
    </message>
    <message>
        <source>Otwórz…</source>
        <translation>Open…</translation>
    </message>
    <message>
        <source>Ile sekund trwa szukanie; puste: bez limitu czasu</source>
        <translation>How many seconds the search takes; empty: no time limit</translation>
    </message>
    <message>
        <source>Ile zmian układu wycenić łącznie na wszystkich wątkach; puste: bez limitu. Z samą liczbą ocen wynik zależy tylko od ziarna i liczby wątków</source>
        <translation>How many layout changes to price on all threads together; empty: no limit. With the evaluations alone the result depends only on the seed and the thread count</translation>
    </message>
    <message>
        <source>Każdy wątek prowadzi własne wyszukiwanie</source>
        <translation>Each thread runs a search of its own</translation>
    </message>
    <message>
        <source>Ziarno generatora liczb, od 0 do 4294967295</source>
        <translation>Seed of the number generator, 0 to 4294967295</translation>
    </message>
    <message>
        <source>Rozwiąż</source>
        <translation>Solve</translation>
    </message>
    <message>
        <source>Szuka najtańszego układu komórek raportujących (model z literatury)</source>
        <translation>Looks for the cheapest layout of reporting cells (the literature&apos;s model)</translation>
    </message>
    <message>
        <source>Zatrzymaj</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Najlepszy koszt rozwiązania</source>
        <translation>Best cost of the solver</translation>
    </message>
    <message>
        <source>Czas [s]:</source>
        <translation>Time [s]:</translation>
    </message>
    <message>
        <source>Liczba ocen:</source>
        <translation>Evaluations:</translation>
    </message>
    <message>
        <source>Wątki:</source>
        <translation>Threads:</translation>
    </message>
    <message>
        <source>Ziarno:</source>
        <translation>Seed:</translation>
    </message>
    <message>
        <source>Sieć komórek (*.csv);;Wszystkie pliki (*)</source>
        <translation>Cell network (*.csv);;All files (*)</translation>
    </message>
    <message>
        <source>Wczytywanie %1…</source>
        <translation>Reading %1…</translation>
    </message>
    <message>
        <source>Nie można wczytać sieci komórek z pliku %1.</source>
        <translation>The cell network cannot be read from the file %1.</translation>
    </message>
    <message>
        <source>Wiersz %1: %2</source>
        <translation>Line %1: %2</translation>
    </message>
    <message>
        <source>%1 · komórki: %2 · pary sąsiadów: %3 (sąsiadów komórki: od %4 do %5) · spójne części: %6 · komórki raportujące: %7</source>
        <translation>%1 · cells: %2 · neighbour pairs: %3 (neighbours of a cell: %4 to %5) · connected parts: %6 · reporting cells: %7</translation>
    </message>
    <message>
        <source> · koszt układu z pliku: %1</source>
        <translation> · cost of the file&apos;s layout: %1</translation>
    </message>
    <message>
        <source>Bez współrzędnych komórek nie ma mapy; rozwiązanie działa i bez niej.</source>
        <translation>Without the cells&apos; coordinates there is no map; the solver works without it.</translation>
    </message>
    <message>
        <source>Uwaga: %1</source>
        <translation>Note: %1</translation>
    </message>
    <message>
        <source>Sieć komórek: %1</source>
        <translation>Cell network: %1</translation>
    </message>
    <message>
        <source>Czas musi być liczbą dodatnią sekund (albo puste pole: bez limitu czasu).</source>
        <translation>The time must be a positive number of seconds (or an empty field: no time limit).</translation>
    </message>
    <message>
        <source>Liczba ocen musi być dodatnią liczbą całkowitą (albo puste pole: bez limitu).</source>
        <translation>The evaluations must be a positive whole number (or an empty field: no limit).</translation>
    </message>
    <message>
        <source>Podaj czas albo liczbę ocen: rozwiązanie musi mieć limit.</source>
        <translation>Give a time or a number of evaluations: the solver needs a limit.</translation>
    </message>
    <message>
        <source>Ziarno musi być liczbą całkowitą od 0 do 4294967295.</source>
        <translation>The seed must be a whole number from 0 to 4294967295.</translation>
    </message>
    <message>
        <source>Wagi połączeń wszystkich komórek sumują się do zera; takiej sieci nie można wycenić.</source>
        <translation>The call weights of all cells add up to zero; such a network cannot be priced.</translation>
    </message>
    <message>
        <source>Rozwiązywanie…</source>
        <translation>Solving…</translation>
    </message>
    <message>
        <source>Rozwiązywanie: %1 s · oceny: %2 · najlepszy koszt: %3</source>
        <translation>Solving: %1 s · evaluations: %2 · best cost: %3</translation>
    </message>
    <message>
        <source>Rozwiązanie nie powiodło się.</source>
        <translation>The solver failed.</translation>
    </message>
    <message>
        <source>Rozwiązanie nie powiodło się: %1</source>
        <translation>The solver failed: %1</translation>
    </message>
    <message>
        <source>Najlepszy koszt: %1 · komórki raportujące: %2 z %3 · oceny: %4 · czas: %5 s (najlepszy po %6 s)</source>
        <translation>Best cost: %1 · reporting cells: %2 of %3 · evaluations: %4 · time: %5 s (best after %6 s)</translation>
    </message>
    <message>
        <source>(zatrzymano)</source>
        <translation>(stopped)</translation>
    </message>
    <message>
        <source>Zapisz sieć z układem…</source>
        <translation>Save network with layout…</translation>
    </message>
    <message>
        <source>Zapisuje sieć z układem pokazanym na mapie jako jej komórkami raportującymi</source>
        <translation>Saves the network with the layout shown on the map as its reporting cells</translation>
    </message>
    <message>
        <source>Zapisz sieć z układem</source>
        <translation>Save network with layout</translation>
    </message>
    <message>
        <source>Plik %1 to plik otwartej sieci; zapis nie nadpisuje go (jego pozostałe kolumny by przepadły). Wybierz inny plik.</source>
        <translation>The file %1 is the open network&apos;s file; saving does not write over it (its other columns would be lost). Choose another file.</translation>
    </message>
    <message>
        <source>Nie można zapisać pliku %1: %2</source>
        <translation>Cannot write the file %1: %2</translation>
    </message>
</context>
<context>
    <name>rcplan::HelpViewer</name>
    <message>
        <source>Pomoc</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Zamknij</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Pomoc - </source>
        <translation>Help - </translation>
    </message>
    <message>
        <source>help/pomoc.html</source>
        <translation>help/help_en.html</translation>
    </message>
</context>
<context>
    <name>rcplan::LayoutSurface</name>
    <message>
        <source>Wiersz %1, kolumna %2</source>
        <translation>Row %1, column %2</translation>
    </message>
    <message>
        <source>Komórka raportująca: %1</source>
        <translation>Reporting cell: %1</translation>
    </message>
    <message>
        <source>tak</source>
        <translation>yes</translation>
    </message>
    <message>
        <source>nie</source>
        <translation>no</translation>
    </message>
    <message>
        <source>Waga połączeń: %1</source>
        <translation>Call weight: %1</translation>
    </message>
    <message>
        <source>Waga aktualizacji: %1</source>
        <translation>Update weight: %1</translation>
    </message>
    <message>
        <source>Wielkość otoczenia: %1</source>
        <translation>Vicinity size: %1</translation>
    </message>
    <message>
        <source>Obraz PNG (*.png)</source>
        <translation>PNG image (*.png)</translation>
    </message>
    <message>
        <source>Zapisz obraz jako PNG...</source>
        <translation>Save picture as PNG...</translation>
    </message>
    <message>
        <source>Cała sieć (Home)</source>
        <translation>Whole network (Home)</translation>
    </message>
    <message>
        <source>Rysunek SVG (*.svg)</source>
        <translation>SVG drawing (*.svg)</translation>
    </message>
    <message>
        <source>Zapisz obraz jako SVG...</source>
        <translation>Save picture as SVG...</translation>
    </message>
    <message>
        <source>Zapisz obraz w wybranym rozmiarze...</source>
        <translation>Save picture at a chosen size...</translation>
    </message>
</context>
<context>
    <name>rcplan::QtRunDisplay</name>
    <message>
        <source>Wykres kosztów dla populacji</source>
        <translation>Population cost chart</translation>
    </message>
    <message>
        <source>Wykres kosztów dla generowan</source>
        <translation>Step cost chart</translation>
    </message>
    <message>
        <source>Najlepszy koszt w czasie [s]</source>
        <translation>Best cost over time [s]</translation>
    </message>
    <message>
        <source>Network%1x%2 Krok algorytmu: %3</source>
        <translation>Network%1x%2 Algorithm step: %3</translation>
    </message>
</context>
<context>
    <name>rcplan::RunDriver</name>
    <message>
        <source>%1 %2 z %3</source>
        <translation>%1 %2 of %3</translation>
    </message>
    <message>
        <source> · czas </source>
        <translation> · time </translation>
    </message>
    <message>
        <source>/s · pozostało </source>
        <translation>/s · remaining </translation>
    </message>
    <message>
        <source>Generacja</source>
        <translation>Generation</translation>
    </message>
    <message>
        <source>Krok</source>
        <translation>Step</translation>
    </message>
    <message>
        <source>Ewaluacje</source>
        <translation>Evaluations</translation>
    </message>
    <message>
        <source>Uruchamianie...</source>
        <translation>Starting...</translation>
    </message>
    <message>
        <source>Zakończono: </source>
        <translation>Finished: </translation>
    </message>
    <message>
        <source>Zatrzymano: </source>
        <translation>Stopped: </translation>
    </message>
    <message>
        <source>Przerwano z błędem</source>
        <translation>Ended with an error</translation>
    </message>
    <message>
        <source>Czas %1 s z %2 s</source>
        <translation>Time %1 s of %2 s</translation>
    </message>
    <message>
        <source> · ewaluacje: %1</source>
        <translation> · evaluations: %1</translation>
    </message>
    <message>
        <source> · %1 ewaluacji/s</source>
        <translation> · %1 evaluations/s</translation>
    </message>
</context>
<context>
    <name>rcplan::RunMessages</name>
    <message>
        <source>Blędny parametr w Generator liczb!!!</source>
        <translation>Invalid choice in Random numbers!!!</translation>
    </message>
    <message>
        <source>Blędny parametr w Wielkosc populacji!!!</source>
        <translation>Invalid choice in Population size!!!</translation>
    </message>
    <message>
        <source>Blędny parametr w Wielkosc elity!!!</source>
        <translation>Invalid choice in Elite size!!!</translation>
    </message>
    <message>
        <source>Blędny parametr w Ilosc elity!!!</source>
        <translation>Invalid choice in Elite share!!!</translation>
    </message>
    <message>
        <source>Blędny zakres w Ilosc wykonan AG!!!</source>
        <translation>Value out of range in GA generations!!!</translation>
    </message>
    <message>
        <source>Blędny zakres w Ilosc wykonan TS!!!</source>
        <translation>Value out of range in TS steps!!!</translation>
    </message>
    <message>
        <source>Blędny zakres w Rozmiar sieci!!!</source>
        <translation>Value out of range in Network size!!!</translation>
    </message>
    <message>
        <source>Blędny zakres w Prawdopodobieństwo krzyżowania!!!</source>
        <translation>Value out of range in Crossover probability!!!</translation>
    </message>
    <message>
        <source>Blędny zakres w Prawdopodobieństwo mutacji!!!</source>
        <translation>Value out of range in Mutation probability!!!</translation>
    </message>
    <message>
        <source>Blędny parametr w Operator sąsiedztwa!!!</source>
        <translation>Invalid choice in Move operator!!!</translation>
    </message>
    <message>
        <source>Blędny parametr w Rozmiar sąsiedztwa!!!</source>
        <translation>Invalid choice in Neighbourhood size!!!</translation>
    </message>
    <message>
        <source>Blędny parametr w Początkowa wielkosc zbioru!!!</source>
        <translation>Invalid choice in Initial set size!!!</translation>
    </message>
    <message>
        <source>Blędny zakres w Początkowa wielkosc zbioru!!!</source>
        <translation>Value out of range in Initial set size!!!</translation>
    </message>
    <message>
        <source>Blędny parametr w Interwal czasowy!!!</source>
        <translation>Invalid choice in Tabu tenure!!!</translation>
    </message>
    <message>
        <source>Blad konwersji w Ilosc wykonan AG! %1</source>
        <translation>Conversion error in GA generations! %1</translation>
    </message>
    <message>
        <source>Blad konwersji w Ilosc wykonan metody tabu! %1</source>
        <translation>Conversion error in TS steps! %1</translation>
    </message>
    <message>
        <source>Blad konwersji w Rozmiar sieci: %1</source>
        <translation>Conversion error in Network size: %1</translation>
    </message>
    <message>
        <source>Blad konwersji w Prawdopodobieństwo krzyżowania: %1</source>
        <translation>Conversion error in Crossover probability: %1</translation>
    </message>
    <message>
        <source>Blad konwersji w Prawdopodobieństwo mutacji: %1</source>
        <translation>Conversion error in Mutation probability: %1</translation>
    </message>
    <message>
        <source>Blad konwersji w Czas rozwiązania: %1</source>
        <translation>Conversion error in Solving time: %1</translation>
    </message>
    <message>
        <source>Czas rozwiązania musi wynosić od %1 do %2 sekund.</source>
        <translation>The solving time must be from %1 to %2 seconds.</translation>
    </message>
    <message>
        <source>Zbyt duże sąsiedztwo: &quot;%1&quot; z &quot;%2&quot; na sieci %3 x %4 to %5 sąsiadów w kroku, a tablice przeszukiwania potrzebowałyby %6 pamięci (dopuszczalne %7). Wybierz mniejszą sieć.</source>
        <translation>Neighbourhood too large: &quot;%1&quot; with &quot;%2&quot; on a %3 x %4 network is %5 neighbours a step, and the search tables would need %6 of memory (%7 allowed). Choose a smaller network.</translation>
    </message>
    <message>
        <source>Zbyt duże sąsiedztwo: &quot;%1&quot; z &quot;%2&quot; na sieci %3 x %4 to %5 sąsiadów w kroku, a tablice przeszukiwania potrzebowałyby %6 pamięci (dopuszczalne %7). Wybierz &quot;zbior&quot; albo mniejszą sieć.</source>
        <translation>Neighbourhood too large: &quot;%1&quot; with &quot;%2&quot; on a %3 x %4 network is %5 neighbours a step, and the search tables would need %6 of memory (%7 allowed). Choose &quot;subset&quot; or a smaller network.</translation>
    </message>
    <message>
        <source>Suma wag wywołań w sieci wynosi 0 - nie można obliczyć kosztu.</source>
        <translation>The call weights of the network add up to 0 - the cost cannot be computed.</translation>
    </message>
    <message>
        <source>Brak pamięci na tablice tego przebiegu.</source>
        <translation>Not enough memory for the tables of this run.</translation>
    </message>
    <message>
        <source>Plik opisuje siec wieksza niz %1 x %2 komórek - siec nie zostala wczytana.</source>
        <translation>The file describes a network larger than %1 x %2 cells - the network was not loaded.</translation>
    </message>
    <message>
        <source>Plik &apos;%1&apos; jest za duży, by go wczytać.</source>
        <translation>The file &apos;%1&apos; is too large to load.</translation>
    </message>
    <message>
        <source>Blędny parametr w Tryb selekcji!!!</source>
        <translation>Invalid choice in Selection mode!!!</translation>
    </message>
</context>
<context>
    <name>rcplan::StudiesWindow</name>
    <message>
        <source>pl</source>
        <comment>the language of the window&apos;s texts: pl or en</comment>
        <translation>en</translation>
    </message>
    <message>
        <source>Badania</source>
        <translation>Studies</translation>
    </message>
    <message>
        <source>Otwórz magazyn badań…</source>
        <translation>Open study store…</translation>
    </message>
    <message>
        <source>Nie otwarto magazynu badań (plik SQLite z rcplan study run).</source>
        <translation>No study store open (an SQLite file from rcplan study run).</translation>
    </message>
    <message>
        <source>Badania:</source>
        <translation>Studies:</translation>
    </message>
    <message>
        <source>Przebiegi i ustawienia badania:</source>
        <translation>Runs and settings of the study:</translation>
    </message>
    <message>
        <source>Zadania badania (dwuklik lub przycisk odtwarza zadanie w oknie głównym):</source>
        <translation>Tasks of the study (a double click or the button replays a task in the main window):</translation>
    </message>
    <message>
        <source>Sieć</source>
        <translation>Network</translation>
    </message>
    <message>
        <source>Ustawienie</source>
        <translation>Setting</translation>
    </message>
    <message>
        <source>Powtórzenie</source>
        <translation>Repetition</translation>
    </message>
    <message>
        <source>Ziarno</source>
        <translation>Seed</translation>
    </message>
    <message>
        <source>Najlepszy koszt</source>
        <translation>Best cost</translation>
    </message>
    <message>
        <source>Pokolenie najlepszego</source>
        <translation>Generation of the best</translation>
    </message>
    <message>
        <source>Oceny</source>
        <translation>Evaluations</translation>
    </message>
    <message>
        <source>Czas [s]</source>
        <translation>Time [s]</translation>
    </message>
    <message>
        <source>Odtwórz w oknie głównym</source>
        <translation>Replay in the main window</translation>
    </message>
    <message>
        <source>Wpisuje ustawienia i ziarno wybranego zadania w oknie głównym i wczytuje jego sieć; „Uruchom” powtarza wtedy ten przebieg.</source>
        <translation>Puts the chosen task&apos;s settings and seed into the main window and loads its network; &quot;Run&quot; then repeats that run.</translation>
    </message>
    <message>
        <source>Badania i zadania</source>
        <translation>Studies and tasks</translation>
    </message>
    <message>
        <source>Sieć:</source>
        <translation>Network:</translation>
    </message>
    <message>
        <source>ustawienie</source>
        <translation>setting</translation>
    </message>
    <message>
        <source>przebiegi</source>
        <translation>runs</translation>
    </message>
    <message>
        <source>najlepszy</source>
        <translation>best</translation>
    </message>
    <message>
        <source>średni</source>
        <translation>mean</translation>
    </message>
    <message>
        <source>odch. std.</source>
        <translation>std. dev.</translation>
    </message>
    <message>
        <source>mediana</source>
        <translation>median</translation>
    </message>
    <message>
        <source>najgorszy</source>
        <translation>worst</translation>
    </message>
    <message>
        <source>cel</source>
        <translation>target</translation>
    </message>
    <message>
        <source>trafienia</source>
        <translation>hits</translation>
    </message>
    <message>
        <source>oceny do celu</source>
        <translation>evaluations to target</translation>
    </message>
    <message>
        <source>sekundy do celu</source>
        <translation>seconds to target</translation>
    </message>
    <message>
        <source>pierwsze</source>
        <translation>first</translation>
    </message>
    <message>
        <source>drugie</source>
        <translation>second</translation>
    </message>
    <message>
        <source>p (test sumy rang)</source>
        <translation>p (rank-sum test)</translation>
    </message>
    <message>
        <source>lepsze</source>
        <translation>better</translation>
    </message>
    <message>
        <source>Koszty końcowe</source>
        <translation>Final costs</translation>
    </message>
    <message>
        <source>Najlepszy koszt dotąd</source>
        <translation>Best cost so far</translation>
    </message>
    <message>
        <source>Rozkład długości przebiegów</source>
        <translation>Run-length distribution</translation>
    </message>
    <message>
        <source>Raport sieci</source>
        <translation>Network report</translation>
    </message>
    <message>
        <source>Magazyny badań (*.sqlite *.db);;Wszystkie pliki (*)</source>
        <translation>Study stores (*.sqlite *.db);;All files (*)</translation>
    </message>
    <message>
        <source>Magazyn: %1 — badań: %2, zadań: %3</source>
        <translation>Store: %1 — studies: %2, tasks: %3</translation>
    </message>
    <message>
        <source>Badania — %1</source>
        <translation>Studies — %1</translation>
    </message>
    <message>
        <source>Start: %1 (UTC)
</source>
        <translation>Started: %1 (UTC)
</translation>
    </message>
    <message>
        <source>Wiersz poleceń: %1
</source>
        <translation>Command line: %1
</translation>
    </message>
    <message>
        <source>Wersja programu: %1, komputer: %2
</source>
        <translation>Program version: %1, machine: %2
</translation>
    </message>
    <message>
        <source>Plan:
%1
</source>
        <translation>Plan:
%1
</translation>
    </message>
    <message>
        <source>Ustawienia (zadań):
</source>
        <translation>Settings (tasks):
</translation>
    </message>
    <message>
        <source>Otwiera magazyn badań: plik SQLite zapisany przez rcplan study run</source>
        <translation>Opens a study store: an SQLite file written by rcplan study run</translation>
    </message>
    <message>
        <source>brak różnicy</source>
        <translation>no difference</translation>
    </message>
</context>
<context>
    <name>rcplan::TForm1</name>
    <message>
        <source>Program</source>
        <translation>Program</translation>
    </message>
    <message>
        <source>Uruchom</source>
        <translation>Run</translation>
    </message>
    <message>
        <source>Zatrzymaj</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Wyjscie</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Rozwiązanie</source>
        <translation>Solution</translation>
    </message>
    <message>
        <source>Algorytm genetyczny</source>
        <translation>Genetic algorithm</translation>
    </message>
    <message>
        <source>Metoda Tabu Search</source>
        <translation>Tabu search</translation>
    </message>
    <message>
        <source>Pomoc</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Autor</source>
        <translation>Author</translation>
    </message>
    <message>
        <source>O programie</source>
        <translation>About the program</translation>
    </message>
    <message>
        <source>Rozwiązanie najlepsze w zadanym czasie</source>
        <translation>Best solution within a time limit</translation>
    </message>
    <message>
        <source>Model kosztu</source>
        <translation>Cost model</translation>
    </message>
    <message>
        <source>Model programu (rcplan)</source>
        <translation>Program&apos;s model (rcplan)</translation>
    </message>
    <message>
        <source>Model z literatury (literature)</source>
        <translation>Literature model (literature)</translation>
    </message>
    <message>
        <source>Metoda selekcji algorytmu genetycznego: %1</source>
        <translation>Selection method of the genetic algorithm: %1</translation>
    </message>
    <message>
        <source>Dane wejsciowe</source>
        <translation>Input data</translation>
    </message>
    <message>
        <source>Wielkość populacji (algorytm genetyczny): od 10 do 100 chromosomów, co 10</source>
        <translation>Population size (genetic algorithm): 10 to 100 chromosomes, in steps of 10</translation>
    </message>
    <message>
        <source>Wielkosc populacji:</source>
        <translation>Population size:</translation>
    </message>
    <message>
        <source>Ilość wykonań (pokolenia algorytmu genetycznego lub kroki metody Tabu Search): liczba całkowita od 1 do 500</source>
        <translation>Iterations (generations of the genetic algorithm or steps of the tabu search): a whole number from 1 to 500</translation>
    </message>
    <message>
        <source>Ilosc wykonan AG:</source>
        <translation>GA generations:</translation>
    </message>
    <message>
        <source>Rozmiar sieci: liczba całkowita od 4 do 100</source>
        <translation>Network size: a whole number from 4 to 100</translation>
    </message>
    <message>
        <source>Rozmiar sieci:</source>
        <translation>Network size:</translation>
    </message>
    <message>
        <source>Prawdopodobieństwo mutacji (algorytm genetyczny): liczba większa od 0 i nie większa od 1, np. %1</source>
        <translation>Mutation probability (genetic algorithm): a number greater than 0 and at most 1, e.g. %1</translation>
    </message>
    <message>
        <source>Prawdopodobieństwo mutacji:</source>
        <translation>Mutation probability:</translation>
    </message>
    <message>
        <source>Prawdopodobieństwo krzyżowania (algorytm genetyczny): liczba większa od 0 i nie większa od 1, np. %1</source>
        <translation>Crossover probability (genetic algorithm): a number greater than 0 and at most 1, e.g. %1</translation>
    </message>
    <message>
        <source>Prawdopodobieństwo krzyżowania:</source>
        <translation>Crossover probability:</translation>
    </message>
    <message>
        <source>calosc</source>
        <translation>whole</translation>
    </message>
    <message>
        <source>zbior</source>
        <translation>subset</translation>
    </message>
    <message>
        <source>Rozmiar sąsiedztwa (Tabu Search): „calosc” – całe sąsiedztwo lub „zbior” – losowy zbiór sąsiadów</source>
        <translation>Neighbourhood size (tabu search): “whole” – the entire neighbourhood, or “subset” – a random set of neighbours</translation>
    </message>
    <message>
        <source>Rozmiar sąsiedztwa:</source>
        <translation>Neighbourhood size:</translation>
    </message>
    <message>
        <source>Początkowa wielkość zbioru sąsiadów (Tabu Search, rozmiar sąsiedztwa „zbior”): od 3 do 12</source>
        <translation>Initial size of the neighbour set (tabu search, neighbourhood size “subset”): 3 to 12</translation>
    </message>
    <message>
        <source>Początkowa</source>
        <translation>Initial</translation>
    </message>
    <message>
        <source>wielkosc zbioru:</source>
        <translation>set size:</translation>
    </message>
    <message>
        <source>1 komórka</source>
        <translation>1 cell</translation>
    </message>
    <message>
        <source>2 komórki</source>
        <translation>2 cells</translation>
    </message>
    <message>
        <source>Operator sąsiedztwa (Tabu Search): „1 komórka” – ruch przełącza jedną komórkę lub „2 komórki” – ruch przełącza parę komórek</source>
        <translation>Move operator (tabu search): “1 cell” – a move flips one cell, or “2 cells” – a move flips a pair of cells</translation>
    </message>
    <message>
        <source>Operator sasiedztwa:</source>
        <translation>Move operator:</translation>
    </message>
    <message>
        <source>Interwał czasowy (Tabu Search): po ilu krokach wykonany ruch przestaje być zakazany, od 2 do 10</source>
        <translation>Tabu tenure (tabu search): after how many steps a move made stops being forbidden, 2 to 10</translation>
    </message>
    <message>
        <source>Interwal czasowy:</source>
        <translation>Tabu tenure:</translation>
    </message>
    <message>
        <source>Generator liczb</source>
        <translation>Random numbers</translation>
    </message>
    <message>
        <source>bez ziarna </source>
        <translation>no seed</translation>
    </message>
    <message>
        <source>z ziarnem</source>
        <translation>with seed</translation>
    </message>
    <message>
        <source>Generator liczb: „bez ziarna” – każdy przebieg kontynuuje ciąg liczb losowych lub „z ziarnem” – każdy przebieg powtarza ten sam ciąg</source>
        <translation>Random numbers: “no seed” – each run continues the random sequence, or “with seed” – each run repeats the same sequence</translation>
    </message>
    <message>
        <source>Metoda selekcji</source>
        <translation>Selection method</translation>
    </message>
    <message>
        <source>ruletkowa</source>
        <translation>roulette</translation>
    </message>
    <message>
        <source>rankingowa</source>
        <translation>ranking</translation>
    </message>
    <message>
        <source>turniejowa</source>
        <translation>tournament</translation>
    </message>
    <message>
        <source>Tryb selekcji</source>
        <translation>Selection mode</translation>
    </message>
    <message>
        <source>Wybierz</source>
        <translation>Switch</translation>
    </message>
    <message>
        <source>Tryb:</source>
        <translation>Mode:</translation>
    </message>
    <message>
        <source>Wielkosc elity:</source>
        <translation>Elite size:</translation>
    </message>
    <message>
        <source>Wielkość elity (tryb selekcji „z elity”): od 1 do 10 chromosomów</source>
        <translation>Elite size (selection mode “elite”): 1 to 10 chromosomes</translation>
    </message>
    <message>
        <source>chromosomów</source>
        <translation>chromosomes</translation>
    </message>
    <message>
        <source>Ilosc elity</source>
        <translation>Elite share</translation>
    </message>
    <message>
        <source>Ilość elity (tryb selekcji „standardowy”): od 0 do 10 % populacji</source>
        <translation>Elite share (selection mode “standard”): 0 to 10 % of the population</translation>
    </message>
    <message>
        <source>% populacji</source>
        <translation>% of population</translation>
    </message>
    <message>
        <source>Siec</source>
        <translation>Network</translation>
    </message>
    <message>
        <source>Wczytaj</source>
        <translation>Load</translation>
    </message>
    <message>
        <source>Parametry sieci:</source>
        <translation>Network:</translation>
    </message>
    <message>
        <source>Kasuj siec</source>
        <translation>Clear network</translation>
    </message>
    <message>
        <source>Krok AG:</source>
        <translation>GA step:</translation>
    </message>
    <message>
        <source>Wykres</source>
        <translation>Chart</translation>
    </message>
    <message>
        <source>Optimum</source>
        <translation>Optimum</translation>
    </message>
    <message>
        <source>Historia</source>
        <translation>History</translation>
    </message>
    <message>
        <source>Czas:</source>
        <translation>Time:</translation>
    </message>
    <message>
        <source>Minimalny koszt dla populacji:</source>
        <translation>Lowest cost in the population:</translation>
    </message>
    <message>
        <source>Gotowy</source>
        <translation>Ready</translation>
    </message>
    <message>
        <source>Ilosc wykonan TS:</source>
        <translation>TS steps:</translation>
    </message>
    <message>
        <source>Krok TS:</source>
        <translation>TS step:</translation>
    </message>
    <message>
        <source>Minimalny koszt w sasiedztwie:</source>
        <translation>Lowest cost in the neighbourhood:</translation>
    </message>
    <message>
        <source>Czas szukania w sekundach, od %1 do %2</source>
        <translation>Search time in seconds, %1 to %2</translation>
    </message>
    <message>
        <source>Czas rozwiązania [s]:</source>
        <translation>Solving time [s]:</translation>
    </message>
    <message>
        <source>Poprawa:</source>
        <translation>Gains:</translation>
    </message>
    <message>
        <source>Najlepszy koszt w czasie:</source>
        <translation>Best cost over time:</translation>
    </message>
    <message>
        <source>standardowy</source>
        <translation>standard</translation>
    </message>
    <message>
        <source>z elity</source>
        <translation>elite</translation>
    </message>
    <message>
        <source>generowane losowo</source>
        <translation>randomly generated</translation>
    </message>
    <message>
        <source>Wczytane z pliku</source>
        <translation>Loaded from file</translation>
    </message>
    <message>
        <source>Generowane losowo</source>
        <translation>Randomly generated</translation>
    </message>
    <message>
        <source>Nie uruchomiono</source>
        <translation>Not started</translation>
    </message>
    <message>
        <source>Program rozmieszczający komórki raportujące z użyciem narzędzi optymalizacji kombinatorycznej</source>
        <translation>Placing reporting cells with combinatorial optimisation tools</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source> · zatrzymywanie...</source>
        <translation> · stopping...</translation>
    </message>
    <message>
        <source>Nie znaleziono pliku pomocy help/pomoc.html.
Szukano w:
</source>
        <translation>The help file help/pomoc.html was not found.
Looked in:
</translation>
    </message>
    <message>
        <source>Nie można odczytać pliku pomocy </source>
        <translation>Cannot read the help file </translation>
    </message>
    <message>
        <source>Pliki tekstowe (*.txt);;Wszystkie pliki (*)</source>
        <translation>Text files (*.txt);;All files (*)</translation>
    </message>
    <message>
        <source>Czy chcesz wyjsc z programu ?</source>
        <translation>Do you want to exit the program?</translation>
    </message>
    <message>
        <source>Kończenie przebiegu przed zamknięciem...</source>
        <translation>Finishing the run before closing...</translation>
    </message>
    <message>
        <source>Wcześniejsze uruchomienia</source>
        <translation>Earlier sessions</translation>
    </message>
    <message>
        <source>Badania…</source>
        <translation>Studies…</translation>
    </message>
    <message>
        <source>Trwa przebieg; zadanie badania można odtworzyć po jego zakończeniu.</source>
        <translation>A run is in progress; a study task can be replayed when it ends.</translation>
    </message>
    <message>
        <source>Nie można odczytać ustawień zadania: %1</source>
        <translation>Cannot read the task&apos;s settings: %1</translation>
    </message>
    <message>
        <source>Nie znaleziono pliku sieci zadania &apos;%1&apos; (ani obok magazynu).</source>
        <translation>The task&apos;s network file &apos;%1&apos; was not found (nor beside the store).</translation>
    </message>
    <message>
        <source>Plik sieci &apos;%1&apos; zmienił się od badania; przebieg nie dałby tego samego wyniku.</source>
        <translation>The network file &apos;%1&apos; has changed since the study; the run would not give the same result.</translation>
    </message>
    <message>
        <source>Zadanie odtworzone, „Uruchom” je powtarza: sieć %1, powtórzenie %2, ziarno %3, ustawienie %4</source>
        <translation>Task replayed, &quot;Run&quot; repeats it: network %1, repetition %2, seed %3, setting %4</translation>
    </message>
    <message>
        <source>Uruchamia przebieg wybranej metody z danymi okna</source>
        <translation>Starts a run of the chosen method with the inputs of the window</translation>
    </message>
    <message>
        <source>Kończy trwający przebieg po jego bieżącym kroku; to, co znalazł, zostaje zapisane</source>
        <translation>Ends the run after its current step; what it has found is kept</translation>
    </message>
    <message>
        <source>Przełącza tryb selekcji algorytmu genetycznego: „standardowy” lub „z elity”</source>
        <translation>Switches the selection mode of the genetic algorithm: &quot;standard&quot; or &quot;elite&quot;</translation>
    </message>
    <message>
        <source>Wczytuje sieć z pliku tekstowego; następne przebiegi szukają na niej, w jej rozmiarze</source>
        <translation>Loads a network from a text file; the next runs search it, at its size</translation>
    </message>
    <message>
        <source>Zapomina wczytaną sieć i czyści ślad i koszty; następne przebiegi generują sieć losowo</source>
        <translation>Forgets the loaded network and clears the trace and the costs; the next runs generate a random network</translation>
    </message>
    <message>
        <source>Pokazuje wykres kosztów ostatniego przebiegu; rozwiązania najlepszego także w jego trakcie</source>
        <translation>Shows the cost chart of the last run; that of the best solution also while it runs</translation>
    </message>
    <message>
        <source>Pokazuje najlepszy układ sieci znaleziony w ostatnim przebiegu</source>
        <translation>Shows the best network layout the last run found</translation>
    </message>
    <message>
        <source>Otwiera historię eksperymentów: ustawienia, wynik i wykres każdego przebiegu</source>
        <translation>Opens the experiment history: the settings, result and chart of every run</translation>
    </message>
    <message>
        <source>Przywróć ustawienia domyślne</source>
        <translation>Restore default settings</translation>
    </message>
    <message>
        <source>Czyści pola i listy, wybiera algorytm genetyczny i stawia okna na ich miejscach początkowych; program zapomina zapamiętane ustawienia</source>
        <translation>Empties the fields and lists, chooses the genetic algorithm and puts the windows back in their starting places; the program forgets the settings it remembered</translation>
    </message>
    <message>
        <source>Ziarno generatora: liczba całkowita od 0 do 4294967295. Następny przebieg zaczyna od niego; „z ziarnem” zaczyna od niego każdy przebieg</source>
        <translation>Generator seed: a whole number from 0 to 4294967295. The next run starts from it; &quot;with seed&quot; starts every run from it</translation>
    </message>
    <message>
        <source>Ziarno:</source>
        <translation>Seed:</translation>
    </message>
    <message>
        <source>Narzędzia</source>
        <translation>Tools</translation>
    </message>
    <message>
        <source>Metoda:</source>
        <translation>Method:</translation>
    </message>
    <message>
        <source>Metoda następnego przebiegu, jak w menu „Rozwiązanie”</source>
        <translation>Method of the next run, as in the &quot;Solution&quot; menu</translation>
    </message>
    <message>
        <source>Przywrócono ustawienia domyślne</source>
        <translation>Default settings restored</translation>
    </message>
    <message>
        <source>Ziarno „%1” nie jest liczbą całkowitą od 0 do 4294967295.</source>
        <translation>The seed &quot;%1&quot; is not a whole number from 0 to 4294967295.</translation>
    </message>
    <message>
        <source>%1 GB</source>
        <translation>%1 GB</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation>%1 MB</translation>
    </message>
    <message>
        <source>%1 kB</source>
        <translation>%1 kB</translation>
    </message>
    <message>
        <source>Ślad: %1</source>
        <translation>Trace: %1</translation>
    </message>
    <message>
        <source> (pełny)</source>
        <translation> (full)</translation>
    </message>
    <message>
        <source>Miejsce zajmowane przez ślad w pliku tymczasowym; po %1 zapis śladu ustaje (opcja --trace-limit)</source>
        <translation>Room the trace takes in its temporary file; past %1 the trace stops recording (option --trace-limit)</translation>
    </message>
    <message>
        <source>Czas przebiegu: %1 s</source>
        <translation>Run time: %1 s</translation>
    </message>
</context>
<context>
    <name>rcplan::TForm2</name>
    <message>
        <source>Form2</source>
        <translation>Best layout</translation>
    </message>
    <message>
        <source>Koszt optymalnego ukladu: </source>
        <translation>Cost of the optimal layout: </translation>
    </message>
</context>
<context>
    <name>rcplan::TForm3</name>
    <message>
        <source>Wykres</source>
        <translation>Chart</translation>
    </message>
    <message>
        <source>Wykres - %1</source>
        <translation>Chart - %1</translation>
    </message>
    <message>
        <source>Algorytm genetyczny</source>
        <translation>Genetic algorithm</translation>
    </message>
    <message>
        <source>Metoda Tabu Search</source>
        <translation>Tabu search</translation>
    </message>
    <message>
        <source>Rozwiązanie najlepsze w zadanym czasie</source>
        <translation>Best solution within a time limit</translation>
    </message>
    <message>
        <source>Zamknij</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Wartosci min</source>
        <translation>Min values</translation>
    </message>
    <message>
        <source>Wartosci max</source>
        <translation>Max values</translation>
    </message>
    <message>
        <source>Wartosci srednie</source>
        <translation>Average values</translation>
    </message>
    <message>
        <source>Zamyka okno wykresu</source>
        <translation>Closes the chart window</translation>
    </message>
    <message>
        <source>Pokazuje lub ukrywa wartości serii „min” przy jej punktach</source>
        <translation>Shows or hides the values of the &quot;min&quot; series at its points</translation>
    </message>
    <message>
        <source>Pokazuje lub ukrywa wartości serii „max” przy jej punktach</source>
        <translation>Shows or hides the values of the &quot;max&quot; series at its points</translation>
    </message>
    <message>
        <source>Pokazuje lub ukrywa wartości serii „średnia” przy jej punktach</source>
        <translation>Shows or hides the values of the &quot;average&quot; series at its points</translation>
    </message>
</context>
<context>
    <name>rcplan::TForm4</name>
    <message>
        <source>Network</source>
        <translation>Network</translation>
    </message>
</context>
<context>
    <name>rcplan::TForm5</name>
    <message>
        <source>Historia eksperymentów</source>
        <translation>Experiment history</translation>
    </message>
    <message>
        <source>Rozwązanie:</source>
        <translation>Method:</translation>
    </message>
    <message>
        <source>Ilosc wykonań:</source>
        <translation>Iterations:</translation>
    </message>
    <message>
        <source>Wielkosc populacji:</source>
        <translation>Population size:</translation>
    </message>
    <message>
        <source>Rozmiar sieci:</source>
        <translation>Network size:</translation>
    </message>
    <message>
        <source>Metoda selekcji:</source>
        <translation>Selection method:</translation>
    </message>
    <message>
        <source>Wielkosc elity:</source>
        <translation>Elite size:</translation>
    </message>
    <message>
        <source>Prwdp. mutacji:</source>
        <translation>Mutation prob.:</translation>
    </message>
    <message>
        <source>Prwdp. krzyżowania:</source>
        <translation>Crossover prob.:</translation>
    </message>
    <message>
        <source>Czas wykonania:</source>
        <translation>Run time:</translation>
    </message>
    <message>
        <source>Selekcja:</source>
        <translation>Selection:</translation>
    </message>
    <message>
        <source>Optymalny koszt:</source>
        <translation>Best cost:</translation>
    </message>
    <message>
        <source>Nr generacji z optimum:</source>
        <translation>Generation of best:</translation>
    </message>
    <message>
        <source>Rozmiar sąsiedztwa:</source>
        <translation>Neighbourhood size:</translation>
    </message>
    <message>
        <source>Początkowa wlk. zbioru:</source>
        <translation>Initial set size:</translation>
    </message>
    <message>
        <source>Operator sąsiedztwa:</source>
        <translation>Move operator:</translation>
    </message>
    <message>
        <source>Interwal czasowy:</source>
        <translation>Tabu tenure:</translation>
    </message>
    <message>
        <source>Ilosc wywolan f.celu:</source>
        <translation>Cost evaluations:</translation>
    </message>
    <message>
        <source>Model kosztu:</source>
        <translation>Cost model:</translation>
    </message>
    <message>
        <source>Numer eksperymentu:</source>
        <translation>Experiment number:</translation>
    </message>
    <message>
        <source>Kasuj</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Eksportuj</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>Optymalny uklad sieci:</source>
        <translation>Best network layout:</translation>
    </message>
    <message>
        <source>Eksportuj historię</source>
        <translation>Export history</translation>
    </message>
    <message>
        <source>Pliki CSV (*.csv);;Wszystkie pliki (*)</source>
        <translation>CSV files (*.csv);;All files (*)</translation>
    </message>
    <message>
        <source> z </source>
        <translation> of </translation>
    </message>
    <message>
        <source> (przerwano)</source>
        <translation> (stopped)</translation>
    </message>
    <message>
        <source>Zapisano eksperymenty (%1) do plików:
%2
%3</source>
        <translation>Saved the experiments (%1) to the files:
%2
%3</translation>
    </message>
    <message>
        <source>Wcześniejsze</source>
        <translation>Earlier</translation>
    </message>
    <message>
        <source>nie można utworzyć folderu %1</source>
        <translation>cannot create the folder %1</translation>
    </message>
    <message>
        <source>To nie jest zwykły plik.</source>
        <translation>This is not a regular file.</translation>
    </message>
    <message>
        <source>To plik SQLite innego rodzaju, nie historia eksperymentów; pozostaje nietknięty.</source>
        <translation>This is a different kind of SQLite file, not an experiment history; it is left untouched.</translation>
    </message>
    <message>
        <source>Historia zapisana w innej wersji programu (%1); pozostaje nietknięta.</source>
        <translation>History saved by another version of the program (%1); it is left untouched.</translation>
    </message>
    <message>
        <source>Nie można otworzyć historii eksperymentów zapisanej w pliku:
%1

%2

Eksperymenty tego uruchomienia będą tylko w pamięci programu.</source>
        <translation>Cannot open the experiment history kept in the file:
%1

%2

The experiments of this session will be kept in memory only.</translation>
    </message>
    <message>
        <source>Nie można odczytać historii eksperymentów z pliku:
%1

%2

Dalsze eksperymenty będą tylko w pamięci programu.</source>
        <translation>Cannot read the experiment history from the file:
%1

%2

Further experiments will be kept in memory only.</translation>
    </message>
    <message>
        <source>Nie można zapisać historii eksperymentów do pliku:
%1

%2

Ten i dalsze eksperymenty będą tylko w pamięci programu.</source>
        <translation>Cannot save the experiment history to the file:
%1

%2

This and further experiments will be kept in memory only.</translation>
    </message>
    <message>
        <source>Eksperymenty wcześniejszych uruchomień programu zapisane w pliku %1</source>
        <translation>Experiments of earlier sessions of the program, kept in the file %1</translation>
    </message>
    <message>
        <source>Brak zapisanej historii eksperymentów</source>
        <translation>No kept experiment history</translation>
    </message>
    <message>
        <source>Historia eksperymentów - wcześniejsze uruchomienia (brak zapisanych)</source>
        <translation>Experiment history - earlier sessions (none kept)</translation>
    </message>
    <message>
        <source>Historia eksperymentów - uruchomienie z %1</source>
        <translation>Experiment history - session of %1</translation>
    </message>
    <message>
        <source>Bieżące</source>
        <translation>Current</translation>
    </message>
    <message>
        <source>Z powrotem do eksperymentów tego uruchomienia programu</source>
        <translation>Back to the experiments of this session of the program</translation>
    </message>
    <message>
        <source>Usunąć skasowane eksperymenty tego uruchomienia (%1) także z historii zapisanej w pliku
%2?

Nie: zostaną tam i pokażą się wśród wcześniejszych uruchomień.</source>
        <translation>Remove the cleared experiments of this session (%1) from the history kept in the file
%2 as well?

No: they stay there and show among the earlier sessions.</translation>
    </message>
    <message>
        <source>Rysuj układ</source>
        <translation>Draw layout</translation>
    </message>
    <message>
        <source>Rysuje najlepszy układ eksperymentu jako sieć sześciokątów</source>
        <translation>Draws the experiment&apos;s best layout as a network of hexagons</translation>
    </message>
    <message>
        <source>Algorytm genetyczny</source>
        <translation>Genetic algorithm</translation>
    </message>
    <message>
        <source>Przeszukiwanie z Tabu</source>
        <translation>Tabu search</translation>
    </message>
    <message>
        <source>Rozwiązanie najlepsze</source>
        <translation>Best solution</translation>
    </message>
    <message>
        <source>Z elitą</source>
        <translation>With elite</translation>
    </message>
    <message>
        <source>Selekcja z elity</source>
        <translation>Selection from the elite</translation>
    </message>
    <message>
        <source>ruletkowa</source>
        <translation>roulette</translation>
    </message>
    <message>
        <source>rankingowa</source>
        <translation>ranking</translation>
    </message>
    <message>
        <source>turniejowa</source>
        <translation>tournament</translation>
    </message>
    <message>
        <source>calosc</source>
        <translation>whole</translation>
    </message>
    <message>
        <source>zbior</source>
        <translation>subset</translation>
    </message>
    <message>
        <source>1 komórka</source>
        <translation>1 cell</translation>
    </message>
    <message>
        <source>2 komórki</source>
        <translation>2 cells</translation>
    </message>
    <message>
        <source>% populacji</source>
        <translation>% of population</translation>
    </message>
    <message>
        <source> chromosomów</source>
        <translation> chromosomes</translation>
    </message>
    <message>
        <source>Eksperymenty: %1. Przycisk &gt;&gt; pokazuje pierwszy, kolejne następne.</source>
        <translation>Experiments: %1. The &gt;&gt; button shows the first, further presses the next ones.</translation>
    </message>
    <message>
        <source>Eksperyment nr %1: koszt %2</source>
        <translation>Experiment %1: cost %2</translation>
    </message>
    <message>
        <source>Ziarno i sieć przebiegu nieznane (zapis starszej wersji programu)</source>
        <translation>Seed and network of the run unknown (kept by an older version of the program)</translation>
    </message>
    <message>
        <source>z ziarnem</source>
        <translation>with seed</translation>
    </message>
    <message>
        <source>bez ziarna </source>
        <translation>no seed</translation>
    </message>
    <message>
        <source>Ziarno generatora na początku przebiegu: %1 (%2)</source>
        <translation>Generator seed at the run&apos;s start: %1 (%2)</translation>
    </message>
    <message>
        <source>Sieć z pliku %1, skrót zawartości %2</source>
        <translation>Network from the file %1, contents hash %2</translation>
    </message>
    <message>
        <source>Sieć generowana losowo z tego ziarna</source>
        <translation>Network drawn at random from this seed</translation>
    </message>
</context>
<context>
    <name>rcplan::TForm6</name>
    <message>
        <source>Autor</source>
        <translation>Author</translation>
    </message>
    <message>
        <source>Program wykonal:</source>
        <translation>Written by:</translation>
    </message>
    <message>
        <source>student V roku informatyki</source>
        <translation>5th-year IT student</translation>
    </message>
    <message>
        <source>Zamknij</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>wersja %1</source>
        <translation>version %1</translation>
    </message>
</context>
<context>
    <name>rcplan::TraceSaving</name>
    <message>
        <source>Zapisywanie śladu do pliku </source>
        <translation>Saving the trace to the file </translation>
    </message>
    <message>
        <source>Anuluj</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Ślad zapisano do pliku </source>
        <translation>Trace saved to the file </translation>
    </message>
    <message>
        <source>Zapis śladu anulowano</source>
        <translation>Trace saving cancelled</translation>
    </message>
    <message>
        <source>Nie można zapisać pliku </source>
        <translation>Cannot save the file </translation>
    </message>
</context>
<context>
    <name>rcplan::TraceView</name>
    <message>
        <source>Zapisz ślad do pliku tekstowego...</source>
        <translation>Save trace to a text file...</translation>
    </message>
    <message>
        <source>Kopiuj widoczne wiersze</source>
        <translation>Copy visible lines</translation>
    </message>
</context>
</TS>
