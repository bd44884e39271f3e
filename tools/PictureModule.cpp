// The image module's pictures: a Run's band diagram as its window draws it.
// The drawing operations are replayed onto the surface of the kind's real
// window, built hidden as start-up builds it (the legend shown), so the
// size, the clipping by the controls, the colours and the font are the
// window's own. PNG is the window's kept image; SVG is painted through the
// same painting code onto QSvgGenerator.

#include "app/Application.h"
#include "gui/AnalysisWindow.h"
#include "gui/QtCanvas.h"
#include "gui/VectorCanvas.h"
#include "pn/TForm1.h"
#include "schottky/TForm2.h"
#include "tools/ImageModule.h"
#include "tools/ImageModuleSupport.h"

#include <QBuffer>
#include <QPainter>
#include <QSvgGenerator>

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

// The operations again, as the Run gave them to its canvas.
void replay(const std::vector<Stroke>& strokes, Canvas& canvas)
{
    for (const Stroke& s : strokes) {
        switch (s.kind) {
        case Stroke::Kind::Color:
            canvas.setPenColor(s.color);
            break;
        case Stroke::Kind::Style:
            canvas.setPenStyle(s.style);
            break;
        case Stroke::Kind::Line:
            canvas.line(s.x1, s.y1, s.x2, s.y2);
            break;
        case Stroke::Kind::Move:
            canvas.moveTo(s.x1, s.y1);
            break;
        case Stroke::Kind::LineTo:
            canvas.lineTo(s.x1, s.y1);
            break;
        case Stroke::Kind::Text:
            canvas.textOut(s.x1, s.y1, s.text);
            break;
        case Stroke::Kind::Rect:
            canvas.rectangle(s.x1, s.y1, s.x2, s.y2);
            break;
        }
    }
}

QByteArray pngOf(const QImage& image, std::string& error)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        error = "cannot encode the PNG image";
    return bytes;
}

// One path per line, a text element per text, rectangles for the
// background, the text boxes, the gaps of styled lines and the controls.
QByteArray svgOf(const AnalysisWindow& window, const SurfaceLook& look, const QRegion& drawable,
                 const std::vector<Stroke>& strokes)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(look.size);
    svg.setViewBox(QRect(QPoint(0, 0), look.size));
    svg.setResolution(96);
    svg.setTitle(window.windowTitle());
    svg.setDescription(QStringLiteral("Band diagram drawn by kavrelon-calc"));
    QPainter painter(&svg);
    VectorCanvas vector(painter, look, drawable);
    replay(strokes, vector);
    vector.finish();
    painter.end();
    return bytes;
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
    replay(data->strokes, canvas);

    bool all = true;
    for (std::size_t i = 0; i < files->size(); ++i) {
        const PictureFile& file = (*files)[i];
        std::string& error = (*errors)[i];
        const QByteArray bytes = file.format == PictureFormat::Svg ? svgOf(*window, look, drawable, data->strokes)
                                                                   : pngOf(canvas.image(), error);
        if (!error.empty() || !writeFile(file.path, bytes, error))
            all = false;
    }
    return all;
}
