#include "gui/PngBytes.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <array>
#include <cstdint>
#include <optional>

namespace {

// `image` with a palette of its colours, in the order they first appear;
// nothing if it has more than 256. The colours are looked up in a small
// open-addressed table, a row's runs of one colour once a run.
std::optional<QImage> indexed(const QImage& image)
{
    constexpr std::size_t kSlots = 1024; // four times the most colours kept: short probes
    constexpr int kEmpty = -1;
    std::array<QRgb, kSlots> colours{};
    std::array<int, kSlots> indices;
    indices.fill(kEmpty);
    QList<QRgb> table;

    QImage out(image.size(), QImage::Format_Indexed8);
    if (out.isNull())
        return std::nullopt;
    for (int y = 0; y < image.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        uchar* row = out.scanLine(y);
        QRgb last = 0;
        int lastIndex = kEmpty;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = in[x];
            if (c != last || lastIndex == kEmpty) {
                std::size_t slot = (std::uint32_t(c) * 2654435761u) >> 22; // the top ten bits
                while (indices[slot] != kEmpty && colours[slot] != c)
                    slot = (slot + 1) % kSlots;
                if (indices[slot] == kEmpty) {
                    if (table.size() == 256)
                        return std::nullopt;
                    colours[slot] = c;
                    indices[slot] = int(table.size());
                    table.push_back(c);
                }
                last = c;
                lastIndex = indices[slot];
            }
            row[x] = uchar(lastIndex);
        }
    }
    out.setColorTable(table);
    out.setDotsPerMeterX(image.dotsPerMeterX());
    out.setDotsPerMeterY(image.dotsPerMeterY());
    return out;
}

} // namespace

QByteArray pngBytes(const QImage& image)
{
    // Opaque pictures are RGB32; anything else is compared with its alpha.
    const QImage pixels
        = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
              ? image
              : image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const std::optional<QImage> palette = indexed(pixels);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!(palette ? *palette : pixels).save(&buffer, "PNG"))
        return QByteArray();
    return bytes;
}
