#pragma once

#include <memory>

class TForm1;
class TForm2;
class TAboutBox;
class TForm3;

// The program's four windows: Form1, Form2, AboutBox and Form3, each created
// hidden and entered into its program-wide variable before the next one is
// made; destroyed last first, the variables emptied. If a window cannot be
// made, the variables are emptied again and the failure passes on. The
// commands the analysis windows announce are connected to the navigation.
class ProgramWindows {
public:
    ProgramWindows();
    ~ProgramWindows();
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

private:
    void connectCommands();
    void release();

    std::unique_ptr<TForm1> form1_;
    std::unique_ptr<TForm2> form2_;
    std::unique_ptr<TAboutBox> aboutBox_;
    std::unique_ptr<TForm3> form3_;
};
