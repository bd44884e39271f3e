#pragma once

#include "gui/ProfilePanelsModule.h"

#include <QString>

// Where the windows load the profile panels' module from: next to the
// program, else in ../lib/kavrelon/ beside its folder (as installed),
// unless a path was set (the tests set the build's).
void setProfilePanelsModule(const QString& path);

// The module's painter, loaded at the first call and kept; nullptr with
// `error` set when the module cannot be found or loaded.
PaintProfilePanelsFunction* profilePanelsPainter(QString& error);
