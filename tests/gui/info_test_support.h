#pragma once

// Shared by the Schottky window, navigation and information window tests:
// recorded message boxes and the program's four windows made as start-up
// makes them.

#include "app/Dialogs.h"
#include "tests/gui/RecordingDialogs.h"
#include "app/Globals.h"
#include "app/TAboutBox.h"
#include "app/TForm3.h"
#include "pn/TForm1.h"
#include "schottky/TForm2.h"

#include <QString>

#include <memory>
#include <vector>

// Form1, Form2, AboutBox and Form3, created in that order, all hidden, and
// entered into the program-wide variables; destroyed last first.
class ProgramWindows {
public:
    ProgramWindows()
        : form1_(std::make_unique<TForm1>()), form2_(std::make_unique<TForm2>()),
          aboutBox_(std::make_unique<TAboutBox>()), form3_(std::make_unique<TForm3>())
    {
        Form1 = form1_.get();
        Form2 = form2_.get();
        AboutBox = aboutBox_.get();
        Form3 = form3_.get();
    }
    ~ProgramWindows()
    {
        Form3 = nullptr;
        AboutBox = nullptr;
        Form2 = nullptr;
        Form1 = nullptr;
        form3_.reset();
        aboutBox_.reset();
        form2_.reset();
        form1_.reset();
    }
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

private:
    std::unique_ptr<TForm1> form1_;
    std::unique_ptr<TForm2> form2_;
    std::unique_ptr<TAboutBox> aboutBox_;
    std::unique_ptr<TForm3> form3_;
};
