#pragma once

// The four windows, created once at start-up in this order and alive until
// the program ends. Commands reach each other's windows through these.
class TForm1;
class TForm2;
class TAboutBox;
class TForm3;

extern TForm1* Form1;
extern TForm2* Form2;
extern TAboutBox* AboutBox;
extern TForm3* Form3;
