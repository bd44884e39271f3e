#pragma once

// What the image module's writers share: the application object they need
// and the writing of a finished file.

#include <QApplication>
#include <QByteArray>

#include <memory>
#include <string>

namespace kav::calc {

// The application object for drawing; the tool has none. One made here lives
// for one call of the module. Offscreen always: the tool never shows a
// window. nullptr when one exists already.
std::unique_ptr<QApplication> applicationForImages();

// Writes `bytes` to `path` ("-": standard output); false with `error` set to
// the system's reason.
bool writeFile(const std::string& path, const QByteArray& bytes, std::string& error);

} // namespace kav::calc
