<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="pl">
<context>
    <name>rcplan::CostChart</name>
    <message>
        <source>min</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>max</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>średnia</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Generowanie</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Koszt wyszukania abonenta</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>rcplan::Dialogs</name>
    <message>
        <source>Otwórz</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zapisz ślad</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>rcplan::HelpViewer</name>
    <message>
        <source>Pomoc</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zamknij</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pomoc - </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>rcplan::RunDriver</name>
    <message>
        <source>%1 %2 z %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> · czas </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>/s · pozostało </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Generacja</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Krok</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uruchamianie...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zakończono: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zatrzymano: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Przerwano z błędem</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>rcplan::TForm1</name>
    <message>
        <source>Program</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uruchom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zatrzymaj</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wyjscie</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rozwiązanie</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Algorytm genetyczny</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Metoda Tabu Search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pomoc</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Autor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>O programie</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rozwiązanie najlepsze w zadanym czasie</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Model kosztu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Model programu (rcplan)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Model z literatury (literature)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Metoda selekcji algorytmu genetycznego: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dane wejsciowe</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wielkość populacji (algorytm genetyczny): od 10 do 100 chromosomów, co 10</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wielkosc populacji:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ilość wykonań (pokolenia algorytmu genetycznego lub kroki metody Tabu Search): liczba całkowita od 1 do 500</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ilosc wykonan AG:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rozmiar sieci: liczba całkowita od 4 do 100</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rozmiar sieci:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prawdopodobieństwo mutacji (algorytm genetyczny): liczba większa od 0 i nie większa od 1, np. %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prawdopodobieństwo mutacji:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prawdopodobieństwo krzyżowania (algorytm genetyczny): liczba większa od 0 i nie większa od 1, np. %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prawdopodobieństwo krzyżowania:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>calosc</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>zbior</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rozmiar sąsiedztwa (Tabu Search): „calosc” – całe sąsiedztwo lub „zbior” – losowy zbiór sąsiadów</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rozmiar sąsiedztwa:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Początkowa wielkość zbioru sąsiadów (Tabu Search, rozmiar sąsiedztwa „zbior”): od 3 do 12</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Początkowa</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>wielkosc zbioru:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 komórka</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2 komórki</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Operator sąsiedztwa (Tabu Search): „1 komórka” – ruch przełącza jedną komórkę lub „2 komórki” – ruch przełącza parę komórek</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Operator sasiedztwa:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Interwał czasowy (Tabu Search): po ilu krokach wykonany ruch przestaje być zakazany, od 2 do 10</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Interwal czasowy:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Generator liczb</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>bez ziarna </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>z ziarnem</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Generator liczb: „bez ziarna” – każdy przebieg kontynuuje ciąg liczb losowych lub „z ziarnem” – każdy przebieg powtarza ten sam ciąg</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Metoda selekcji</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ruletkowa</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>rankingowa</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>turniejowa</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tryb selekcji</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wybierz</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tryb:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wielkosc elity:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wielkość elity (tryb selekcji „z elity”): od 1 do 10 chromosomów</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>chromosomów</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ilosc elity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ilość elity (tryb selekcji „standardowy”): od 0 do 10 % populacji</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>% populacji</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Siec</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wczytaj</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parametry sieci:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kasuj siec</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Krok AG:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wykres</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Optimum</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Historia</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Czas:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minimalny koszt dla populacji:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gotowy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ilosc wykonan TS:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Krok TS:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minimalny koszt w sasiedztwie:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Czas szukania w sekundach, od %1 do %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Czas rozwiązania [s]:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Poprawa:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Najlepszy koszt w czasie:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>standardowy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>z elity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>generowane losowo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wczytane z pliku</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Generowane losowo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nie uruchomiono</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Program rozmieszczający komórki raportujące z użyciem narzędzi optymalizacji kombinatorycznej</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Czas [ms]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> · zatrzymywanie...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nie znaleziono pliku pomocy help/pomoc.html.
Szukano w:
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nie można odczytać pliku pomocy </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pliki tekstowe (*.txt);;Wszystkie pliki (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Czy chcesz wyjsc z programu ?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kończenie przebiegu przed zamknięciem...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>rcplan::TForm2</name>
    <message>
        <source>Form2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>rcplan::TForm3</name>
    <message>
        <source>Wykres</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zamknij</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wartosci min</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wartosci max</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wartosci srednie</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>rcplan::TForm4</name>
    <message>
        <source>Network</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>rcplan::TForm5</name>
    <message>
        <source>Historia eksperymentów</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rozwązanie:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ilosc wykonań:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wielkosc populacji:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rozmiar sieci:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Metoda selekcji:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wielkosc elity:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prwdp. mutacji:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prwdp. krzyżowania:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Czas wykonania:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selekcja:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Optymalny koszt:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nr generacji z optimum:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rozmiar sąsiedztwa:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Początkowa wlk. zbioru:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Operator sąsiedztwa:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Interwal czasowy:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ilosc wywolan f.celu:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Model kosztu:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Numer eksperymentu:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kasuj</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Eksportuj</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Optymalny uklad sieci:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Eksportuj historię</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pliki CSV (*.csv);;Wszystkie pliki (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> z </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> (przerwano)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zapisano eksperymenty (%1) do plików:
%2
%3</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>rcplan::TForm6</name>
    <message>
        <source>Autor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Program wykonal:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>student V roku informatyki</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zamknij</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>rcplan::TraceSaving</name>
    <message>
        <source>Zapisywanie śladu do pliku </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Anuluj</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ślad zapisano do pliku </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zapis śladu anulowano</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nie można zapisać pliku </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>rcplan::TraceView</name>
    <message>
        <source>Zapisz ślad do pliku tekstowego...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kopiuj widoczne wiersze</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
