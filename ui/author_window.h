#pragma once

#include <QLabel>
#include <QPushButton>
#include <QWidget>

// Registers the compiled-in pictures (the author's picture, the program icon).
void rcplan_init_resources();

namespace rcplan {

// The author window Form6 ("Autor"): the author's picture and name. Shown by the
// menu item "Autor" without blocking the main window, hidden by "Zamknij".
class TForm6 : public QWidget {
    Q_OBJECT
public:
    explicit TForm6(QWidget* parent = nullptr);

    QLabel* Image1 = nullptr;    // the picture, centred and scaled with its proportions kept
    QLabel* Label1 = nullptr;    // "Program wykonal:"
    QLabel* Label2 = nullptr;    // "Eryk Wardomir"
    QLabel* Label3 = nullptr;    // "student V roku informatyki"
    QPushButton* Button1 = nullptr;  // "Zamknij"

    static constexpr QSize outer_size{320, 218};

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fit_to_frame();
};

} // namespace rcplan
