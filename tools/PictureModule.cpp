// The image module's pictures: a Run's band diagram. The operations are
// drawn on the surface of the kind's real window, built hidden as start-up
// builds it (the legend shown), so the colours, the line styles and the
// font are the window's own. By default the picture is the whole drawing
// (BandPicture); as the window shows it, PNG is the window's kept image
// after the operations are replayed onto it (the size and the clipping by
// the controls included) and SVG the same painting onto QSvgGenerator.

#include "app/Application.h"
#include "gui/AnalysisWindow.h"
#include "gui/BandPicture.h"
#include "gui/PngBytes.h"
#include "gui/SvgBytes.h"
#include "gui/QtCanvas.h"
#include "gui/VectorCanvas.h"
#include "pn/TForm1.h"
#include "schottky/TForm2.h"
#include "tools/ImageModule.h"
#include "tools/ImageModuleSupport.h"

#include <QPainter>
#include <QtMath>

#include <memory>
#include <string_view>

namespace kav::calc {

namespace {

// The window whose surface each kind draws on.
struct KindWindow {
    std::string_view kind;
    std::unique_ptr<AnalysisWindow> (*make)();
};

const KindWindow kWindows[] = {
    {"pn", [] { return std::unique_ptr<AnalysisWindow>(std::make_unique<TForm1>()); }},
    {"schottky", [] { return std::unique_ptr<AnalysisWindow>(std::make_unique<TForm2>()); }},
};

const QString kDescription = QStringLiteral("Band diagram drawn by kavrelon-calc");

QByteArray pngOf(const QImage& image, std::string& error)
{
    const QByteArray bytes = pngBytes(image);
    if (bytes.isEmpty())
        error = "cannot encode the PNG image";
    return bytes;
}

// One path per line, a text element per text, rectangles for the
// background, the text boxes, the gaps of styled lines and the controls.
QByteArray windowSvg(const AnalysisWindow& window, const SurfaceLook& look, const QRegion& drawable,
                     const std::vector<Stroke>& strokes)
{
    return svgBytes(look.size, look.area(), window.windowTitle(), kDescription, [&](QPainter& painter) {
        VectorCanvas vector(painter, look, drawable);
        replayStrokes(strokes, vector);
        vector.finish();
    });
}

PictureCaption captionOf(const PictureData& data)
{
    PictureCaption caption;
    if (!data.options.caption)
        return caption;
    for (const std::vector<std::string>& line : data.caption) {
        QStringList pieces;
        for (const std::string& piece : line)
            pieces << QString::fromStdString(piece);
        caption.lines.push_back(pieces);
    }
    for (const PictureKey& key : data.key)
        caption.key.push_back({QColor(key.color.r, key.color.g, key.color.b), QString::fromStdString(key.meaning),
                               key.style == PenStyle::Solid ? Qt::SolidLine : Qt::DotLine});
    return caption;
}

// The whole drawing in the format of `file`.
QByteArray drawingFile(const BandPicture& picture, const AnalysisWindow& window, const PictureData& data,
                       PictureFormat format, std::string& error)
{
    if (format == PictureFormat::Svg)
        return picture.svg(window.windowTitle(), kDescription);
    const QImage image = picture.image(data.options.scale);
    if (image.isNull()) {
        const QRect area = picture.area();
        error = "the picture would be " + std::to_string(qCeil(area.width() * data.options.scale)) + " x "
                + std::to_string(qCeil(area.height() * data.options.scale))
                + " pixels at this scale, more than an image may have";
        return QByteArray();
    }
    return pngOf(image, error);
}

} // namespace

} // namespace kav::calc

extern "C" bool kavrelon_calc_write_picture(const kav::calc::PictureData* data,
                                            const std::vector<kav::calc::PictureFile>* files,
                                            std::vector<std::string>* errors)
{
    using namespace kav::calc;
    errors->assign(files->size(), std::string());
    const auto application = applicationForImages();
    initialiseProgram();

    const KindWindow* kind = nullptr;
    for (const KindWindow& k : kWindows)
        if (k.kind == data->kind)
            kind = &k;
    if (kind == nullptr) {
        errors->assign(files->size(), "no window draws the kind '" + data->kind + "'");
        return false;
    }
    const std::unique_ptr<AnalysisWindow> window = kind->make();
    QtCanvas& canvas = window->canvas();
    const SurfaceLook look = canvas.look();
    const QRegion drawable = canvas.drawableRegion();
    if (data->options.asWindow)
        replayStrokes(data->strokes, canvas);
    const BandPicture picture(data->strokes, look, captionOf(*data));

    bool all = true;
    for (std::size_t i = 0; i < files->size(); ++i) {
        const PictureFile& file = (*files)[i];
        std::string& error = (*errors)[i];
        QByteArray bytes;
        if (!data->options.asWindow)
            bytes = drawingFile(picture, *window, *data, file.format, error);
        else if (file.format == PictureFormat::Svg)
            bytes = windowSvg(*window, look, drawable, data->strokes);
        else
            bytes = pngOf(canvas.image(), error);
        if (!error.empty() || !writeFile(file.path, bytes, error))
            all = false;
    }
    return all;
}
