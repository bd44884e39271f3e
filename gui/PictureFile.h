#pragma once

class QImage;
class QString;

// Writes an analysis window's kept diagram (its image, at the window's
// device pixel ratio) to `path`: SVG when the name ends in ".svg", PNG when
// it ends in ".png" (any case). The SVG holds the image itself at its full
// resolution, in the size of the client area, titled `title`.
//
// The file is written whole or not at all (kav::writeWholeFile): a failed
// save leaves an existing file as it was. Raises kav::Exception with a message
// for the user when the name has another extension or the file cannot be
// written.
void savePicture(const QImage& image, const QString& title, const QString& path);
