/*
 * Defines the four window pointers, null until ProgramWindows fills them and again once it
 * releases them.
 */
#include "app/Globals.h"

TForm1* Form1 = nullptr;
TForm2* Form2 = nullptr;
TAboutBox* AboutBox = nullptr;
TForm3* Form3 = nullptr;
