/*
 * Gives the window tests typed pointers to the controls of one TForm1. The constructor fills every
 * member through find(), which searches the form's whole object tree by object name and class. The
 * pointers are set once and own nothing, so they must not be used after the form is gone. A name
 * that is absent, or that belongs to an object of another class, is printed and ends the process,
 * so tests use the members without null checks. All lookups happen together, so even a test that
 * needs one control requires the full set to exist.
 */
#pragma once

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>

#include <cstdio>
#include <cstdlib>

#include "ui/main_window.h"
#include "ui/trace_view.h"

namespace rcplan::testing {

// The main window's controls, found by their object names as a tool that reads
// the window would find them. A control that is missing ends the test program.
struct MainWidgets {
    // Members are initialised in the order they are declared below, not in the order of this list,
    // so keep the two in step when adding a control. The string must equal the object name set in
    // the window. Although the form is const, findChild returns non-const pointers, so tests can
    // click, trigger and set text through them.
    explicit MainWidgets(const TForm1& form)
        : Program1(find<QMenu>(form, "Program1")),
          Pomoc1(find<QMenu>(form, "Pomoc1")),
          Pomoc2(find<QMenu>(form, "Pomoc2")),
          Uruchom1(find<QAction>(form, "Uruchom1")),
          Zatrzymaj1(find<QAction>(form, "Zatrzymaj1")),
          Exit1(find<QAction>(form, "Exit1")),
          Algorytm_gen(find<QAction>(form, "Algorytm_gen")),
          tabu_search(find<QAction>(form, "tabu_search")),
          Autor(find<QAction>(form, "Autor")),
          Oprogramie(find<QAction>(form, "Oprogramie")),
          GroupBox1(find<QGroupBox>(form, "GroupBox1")),
          GroupBox2(find<QGroupBox>(form, "GroupBox2")),
          GroupBox3(find<QGroupBox>(form, "GroupBox3")),
          GroupBox4(find<QGroupBox>(form, "GroupBox4")),
          GroupBox5(find<QGroupBox>(form, "GroupBox5")),
          RadioGroup1(find<QGroupBox>(form, "RadioGroup1")),
          RadioButton1(find<QRadioButton>(form, "RadioButton1")),
          RadioButton2(find<QRadioButton>(form, "RadioButton2")),
          RadioButton3(find<QRadioButton>(form, "RadioButton3")),
          Edit1(find<QLineEdit>(form, "Edit1")),
          Edit2(find<QLineEdit>(form, "Edit2")),
          Edit3(find<QLineEdit>(form, "Edit3")),
          Edit4(find<QLineEdit>(form, "Edit4")),
          ComboBox1(find<QComboBox>(form, "ComboBox1")),
          ComboBox2(find<QComboBox>(form, "ComboBox2")),
          ComboBox3(find<QComboBox>(form, "ComboBox3")),
          ComboBox4(find<QComboBox>(form, "ComboBox4")),
          ComboBox5(find<QComboBox>(form, "ComboBox5")),
          ComboBox6(find<QComboBox>(form, "ComboBox6")),
          ComboBox7(find<QComboBox>(form, "ComboBox7")),
          ComboBox8(find<QComboBox>(form, "ComboBox8")),
          Button1(find<QPushButton>(form, "Button1")),
          Button2(find<QPushButton>(form, "Button2")),
          Button3(find<QPushButton>(form, "Button3")),
          Button4(find<QPushButton>(form, "Button4")),
          Button5(find<QPushButton>(form, "Button5")),
          Button6(find<QPushButton>(form, "Button6")),
          Label1(find<QLabel>(form, "Label1")),
          Label2(find<QLabel>(form, "Label2")),
          Label3(find<QLabel>(form, "Label3")),
          Label4(find<QLabel>(form, "Label4")),
          Label5(find<QLabel>(form, "Label5")),
          Label6(find<QLabel>(form, "Label6")),
          Label7(find<QLabel>(form, "Label7")),
          Label8(find<QLabel>(form, "Label8")),
          Label9(find<QLabel>(form, "Label9")),
          Label10(find<QLabel>(form, "Label10")),
          Label11(find<QLabel>(form, "Label11")),
          Label12(find<QLabel>(form, "Label12")),
          Label13(find<QLabel>(form, "Label13")),
          Label14(find<QLabel>(form, "Label14")),
          Label15(find<QLabel>(form, "Label15")),
          Label16(find<QLabel>(form, "Label16")),
          Label17(find<QLabel>(form, "Label17")),
          Label18(find<QLabel>(form, "Label18")),
          Label19(find<QLabel>(form, "Label19")),
          Label20(find<QLabel>(form, "Label20")),
          Label21(find<QLabel>(form, "Label21")),
          Label22(find<QLabel>(form, "Label22")),
          StatusText(find<QLabel>(form, "StatusText")),
          Memo1(find<TraceView>(form, "Memo1")),
          Memo2(find<QPlainTextEdit>(form, "Memo2")),
          StatusBar1(find<QStatusBar>(form, "StatusBar1")),
          ProgressBar1(find<QProgressBar>(form, "ProgressBar1"))
    {
    }

    // Each member carries its control's object name, so a test reads like the window it drives.
    // With T* const the pointer is fixed but the control can be changed; it also means a
    // MainWidgets cannot be assigned to another.
    QMenu* const Program1;
    QMenu* const Pomoc1;
    QMenu* const Pomoc2;
    // Actions are not widgets: tests call trigger() on them instead of clicking.
    QAction* const Uruchom1;
    QAction* const Zatrzymaj1;
    QAction* const Exit1;
    QAction* const Algorytm_gen;
    QAction* const tabu_search;
    QAction* const Autor;
    QAction* const Oprogramie;
    QGroupBox* const GroupBox1;
    QGroupBox* const GroupBox2;
    QGroupBox* const GroupBox3;
    QGroupBox* const GroupBox4;
    QGroupBox* const GroupBox5;
    // A group box like the five above it; the radio buttons are looked up as members of their own.
    QGroupBox* const RadioGroup1;
    QRadioButton* const RadioButton1;
    QRadioButton* const RadioButton2;
    QRadioButton* const RadioButton3;
    QLineEdit* const Edit1;
    QLineEdit* const Edit2;
    QLineEdit* const Edit3;
    QLineEdit* const Edit4;
    QComboBox* const ComboBox1;
    QComboBox* const ComboBox2;
    QComboBox* const ComboBox3;
    QComboBox* const ComboBox4;
    QComboBox* const ComboBox5;
    QComboBox* const ComboBox6;
    QComboBox* const ComboBox7;
    QComboBox* const ComboBox8;
    QPushButton* const Button1;
    QPushButton* const Button2;
    QPushButton* const Button3;
    QPushButton* const Button4;
    QPushButton* const Button5;
    QPushButton* const Button6;
    QLabel* const Label1;
    QLabel* const Label2;
    QLabel* const Label3;
    QLabel* const Label4;
    QLabel* const Label5;
    QLabel* const Label6;
    QLabel* const Label7;
    QLabel* const Label8;
    QLabel* const Label9;
    QLabel* const Label10;
    QLabel* const Label11;
    QLabel* const Label12;
    QLabel* const Label13;
    QLabel* const Label14;
    QLabel* const Label15;
    QLabel* const Label16;
    QLabel* const Label17;
    QLabel* const Label18;
    QLabel* const Label19;
    QLabel* const Label20;
    QLabel* const Label21;
    QLabel* const Label22;
    QLabel* const StatusText;
    // Of class TraceView, unlike Memo2, which is a QPlainTextEdit; asking for the wrong class here
    // would end the program. Tests read the trace's lines from Program's trace object instead of
    // this pane.
    TraceView* const Memo1;
    QPlainTextEdit* const Memo2;
    QStatusBar* const StatusBar1;
    QProgressBar* const ProgressBar1;

private:
    // Private, so the constructor is the only way in. QVERIFY cannot be used here: it leaves with
    // a bare return, which does not fit a function that returns a pointer.
    template <typename T>
    static T* find(const TForm1& form, const char* name)
    {
        // findChild also filters by class, so a control whose type has changed is reported like a
        // missing one. fromLatin1 suits the plain ASCII names.
        T* found = form.findChild<T*>(QString::fromLatin1(name));
        if (!found) {
            // Printed before the abort because the abort itself would not say which control was
            // absent.
            std::fprintf(stderr, "the main window has no %s\n", name);
            std::abort();
        }
        return found;
    }
};

} // namespace rcplan::testing
