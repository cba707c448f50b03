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
        <source>Czas [ms]</source>
        <translation>Time [ms]</translation>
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
</context>
<context>
    <name>rcplan::TForm2</name>
    <message>
        <source>Form2</source>
        <translation>Best layout</translation>
    </message>
</context>
<context>
    <name>rcplan::TForm3</name>
    <message>
        <source>Wykres</source>
        <translation>Chart</translation>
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
