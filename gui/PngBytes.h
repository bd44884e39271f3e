#pragma once

class QByteArray;
class QImage;

// The PNG file of `image`. A picture of at most 256 colours (the band
// diagrams: a few line colours and the grey levels of their texts) is
// written with a palette, one byte a pixel instead of four: it decodes to
// the same pixels, and the file is smaller and quicker to compress. Other
// pictures are written as Qt writes them. The physical resolution goes with
// it. Empty if the image cannot be encoded.
QByteArray pngBytes(const QImage& image);
