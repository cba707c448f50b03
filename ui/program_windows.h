#pragma once

namespace rcplan {

struct Session;
class TForm1;
class TForm2;
class TForm3;
class TForm4;
class TForm5;
class TForm6;
class TraceStore;

// The program's six windows, created in their fixed order (Form1, Form3, Form4,
// Form2, Form5, Form6), all hidden; the caller shows Form1. Destroying it stops a
// busy run first.
class ProgramWindows {
public:
    ProgramWindows(Session& session, TraceStore& trace);
    ~ProgramWindows();
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

    TForm1* Form1 = nullptr;
    TForm3* Form3 = nullptr;
    TForm4* Form4 = nullptr;
    TForm2* Form2 = nullptr;
    TForm5* Form5 = nullptr;
    TForm6* Form6 = nullptr;
};

} // namespace rcplan
