#pragma once

class QByteArray;
class QImage;
class QString;

// The kinds of file a diagram is saved as, told by the name's extension:
// ".png" or ".svg", in any case.
enum class PictureFileType { Png, Svg };

// The type `path` names. Raises kav::Exception with a message for the user
// when the name has another extension.
PictureFileType pictureFileType(const QString& path);

// An analysis window's kept diagram (its image, at the window's device
// pixel ratio) as a file of `type`: a PNG of the image, or an SVG that holds
// the image itself at its full resolution, in the size of the client area,
// titled `title`. Raises kav::Exception naming `path` when the image cannot
// be encoded.
QByteArray keptImageFile(const QImage& image, const QString& title, PictureFileType type, const QString& path);

// Writes a saved picture's `bytes` to `path`, whole or not at all
// (kav::writeWholeFile): a failed save leaves an existing file as it was.
// Raises kav::Exception with a message for the user when the file cannot be
// written.
void writePictureFile(const QString& path, const QByteArray& bytes);

// Raises the message for a picture that cannot be saved to `path`, for
// `reason`.
[[noreturn]] void cannotSavePicture(const QString& path, const QString& reason);
