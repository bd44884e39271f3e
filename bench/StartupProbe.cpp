// The program itself, started as usual, ending at its first mapped window.
// Start-up is measured on this rather than on the program so that the
// program keeps no measuring switch.

#include "FirstMapExit.h"

#include "app/Application.h"

#include <QCoreApplication>

// Runs inside the application object's constructor, before any window exists.
Q_COREAPP_STARTUP_FUNCTION(exitAtFirstMappedWindow)

int main(int argc, char** argv)
{
    return runProgram(argc, argv);
}
