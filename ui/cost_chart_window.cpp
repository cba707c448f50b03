// The cost chart's window: the chart above its buttons (close, and the value
// labels of each series shown or hidden), its caption naming the run's method, and
// its place on the screen. The chart itself is in cost_chart_look.cpp,
// cost_chart_series.cpp, cost_chart_labels.cpp and cost_chart_view.cpp.
#include "ui/cost_chart_window.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ui/network_view.h"

namespace rcplan {


namespace {

// The methods' names as the chart's caption gives them; lupdate finds them here.
[[maybe_unused]] constexpr const char* captioned_methods[] = {
    QT_TRANSLATE_NOOP("rcplan::TForm3", "Algorytm genetyczny"),
    QT_TRANSLATE_NOOP("rcplan::TForm3", "Metoda Tabu Search"),
    QT_TRANSLATE_NOOP("rcplan::TForm3", "Rozwiązanie najlepsze w zadanym czasie"),
};

} // namespace

void TForm3::show_method(RunMethod method)
{
    setWindowTitle(tr("Wykres - %1").arg(tr(method_names(method).menu_text.data())));
}

TForm3::TForm3(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(tr("Wykres"));
    Chart1 = new CostChart(CostChart::Look::cost_chart, this);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    // 521 x 305 at start; the chart takes whatever room the window gains.
    Chart1->setMinimumSize(521, 305);
    Chart1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    Button1 = new QPushButton(tr("Zamknij"), this);
    Button2 = new QPushButton(tr("Wartosci min"), this);
    Button3 = new QPushButton(tr("Wartosci max"), this);
    Button4 = new QPushButton(tr("Wartosci srednie"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2->setObjectName(QStringLiteral("Button2"));
    Button3->setObjectName(QStringLiteral("Button3"));
    Button4->setObjectName(QStringLiteral("Button4"));
    Button1->setToolTip(tr("Zamyka okno wykresu"));
    Button2->setToolTip(tr("Pokazuje lub ukrywa wartości serii „min” przy jej punktach"));
    Button3->setToolTip(tr("Pokazuje lub ukrywa wartości serii „max” przy jej punktach"));
    Button4->setToolTip(tr("Pokazuje lub ukrywa wartości serii „średnia” przy jej punktach"));

    auto* buttons = new QHBoxLayout();
    buttons->addWidget(Button1);
    buttons->addStretch(1);
    buttons->addWidget(Button2);
    buttons->addWidget(Button3);
    buttons->addWidget(Button4);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 4);
    layout->setSpacing(4);
    layout->addWidget(Chart1);
    layout->addLayout(buttons);
    // Sizes itself to its content at start, and may grow.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    resize(minimumSizeHint());

    // A chart of one line (the solver's bests) has no maximum or mean to label.
    connect(Chart1, &CostChart::x_axis_changed, this, [this](bool one_line) {
        Button3->setVisible(!one_line);
        Button4->setVisible(!one_line);
    });
    connect(Button1, &QPushButton::clicked, this, &QWidget::hide);
    connect(Button2, &QPushButton::clicked, this, [this] { toggle_marks(ChartSeries::min); });
    connect(Button3, &QPushButton::clicked, this, [this] { toggle_marks(ChartSeries::max); });
    connect(Button4, &QPushButton::clicked, this, [this] { toggle_marks(ChartSeries::average); });
    (new FramePlacement(*this))->place(QPoint(175, 132));
}

void TForm3::open_from_main_window()
{
    min_marks_toggle = true;
    max_marks_toggle = true;
    avg_marks_toggle = true;
    Chart1->flush();
    show();
    raise();
}

bool TForm3::marks_toggle(ChartSeries series) const
{
    switch (series) {
    case ChartSeries::min: return min_marks_toggle;
    case ChartSeries::max: return max_marks_toggle;
    case ChartSeries::average: return avg_marks_toggle;
    }
    return false;
}

void TForm3::toggle_marks(ChartSeries series)
{
    bool& toggle = series == ChartSeries::min ? min_marks_toggle
                   : series == ChartSeries::max ? max_marks_toggle
                                                : avg_marks_toggle;
    // True: this press shows the labels; false: it hides them.
    Chart1->set_labels_visible(series, toggle);
    toggle = !toggle;
}

} // namespace rcplan
