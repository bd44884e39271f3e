#pragma once

// Shared by the Schottky window, navigation and information window tests:
// recorded message boxes and the program's four windows made as start-up
// makes them.

#include "gui/Dialogs.h"
#include "gui/RecordingDialogs.h"
#include "app/Globals.h"
#include "app/ProgramWindows.h"
#include "app/TAboutBox.h"
#include "app/TForm3.h"
#include "pn/TForm1.h"
#include "schottky/TForm2.h"

#include <QString>

#include <memory>
#include <vector>
