// The pn-junction window on a screen scaled by 2 (QT_SCALE_FACTOR=2): the
// kept diagram is an image at the device pixel ratio, the same logical
// pixels are painted as at ratio 1, and lines and texts are drawn at the
// full resolution rather than scaled up; a saved picture keeps that
// resolution.

#include "pn/TForm1.h"
#include "tests/gui/AnalysisWindowFixture.h"
#include "tests/gui/RenderedSvg.h"

#include <QAction>
#include <QApplication>
#include <QSvgRenderer>
#include <QTemporaryDir>

using namespace fixture;

class HiDpiWindowTest : public QObject, private AnalysisWindowFixture<TForm1> {
    Q_OBJECT

private slots:
    void initTestCase() { setUpProgram(); }
    void cleanupTestCase() { tearDownProgram(); }
    void init() { openWindow(); }
    void cleanup() { closeWindow(); }

    void diagram_kept_at_device_resolution();
    void saved_picture_keeps_the_device_resolution();

private:
    // Whether the device-pixel block of logical pixel (x, y) is all `color`.
    bool block(const QImage& image, int x, int y, const QColor& color)
    {
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx)
                if (QColor(image.pixel(2 * x + dx, 2 * y + dy)) != color)
                    return false;
        return true;
    }
    // Whether some block in `area` holds two different colours: drawn at the
    // full resolution, not a ratio-1 picture scaled up.
    bool finerThanLogical(const QImage& image, const QRect& area)
    {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QRgb first = image.pixel(2 * x, 2 * y);
                if (image.pixel(2 * x + 1, 2 * y) != first || image.pixel(2 * x, 2 * y + 1) != first
                    || image.pixel(2 * x + 1, 2 * y + 1) != first)
                    return true;
            }
        return false;
    }
};

void HiDpiWindowTest::diagram_kept_at_device_resolution()
{
    QCOMPARE(form->devicePixelRatio(), 2);
    click("Button1");
    QCOMPARE(text("Edit7"), QString("885.089458649652"));
    const QImage& image = form->canvas().image();
    QCOMPARE(image.size(), QSize(1234, 1010));
    QCOMPARE(image.devicePixelRatio(), 2.0);

    // The logical pixels of the worked example, as at ratio 1.
    const std::vector<Pixel> pixels = {
        {270, 100, kBlack}, {270, 200, kBlack}, {270, 101, kWhite}, {250, 179, kBlack}, {254, 179, kWhite},
        {500, 159, kBlack}, {500, 160, kWhite}, {500, 158, kWhite}, {500, 109, kRed},   {599, 109, kRed},
        {600, 109, kWhite}, {345, 129, kRed},   {340, 129, kWhite}, {388, 56, kBlack},  {388, 57, kWhite},
        {300, 56, kAqua},   {300, 57, kWhite},  {300, 359, kAqua},  {388, 365, kWhite}, {150, 100, kWhite},
    };
    for (const Pixel& p : pixels)
        QVERIFY2(block(image, p.x, p.y, p.color),
                 qPrintable(QString("logical pixel (%1, %2) is not all %3").arg(p.x).arg(p.y).arg(p.color.name())));

    // The sloped band edge (300, 100)-(388, 159) and the label "P型半導体".
    QVERIFY(finerThanLogical(image, QRect(310, 105, 60, 40)));
    QVERIFY(finerThanLogical(image, QRect(240, 30, 50, 13)));

    // The screen shows the kept image pixel for pixel.
    const QImage shown = form->centralWidget()->grab().toImage();
    QCOMPARE(shown.size(), image.size());
    const QRect diagram(2 * 209, 0, 2 * 408, 2 * 360);
    QCOMPARE(shown.copy(diagram).convertToFormat(QImage::Format_RGB32), image.copy(diagram));
}

// Saved as the window shows it, the PNG is the kept image and the SVG is
// the client area's size and holds the kept image at its full resolution.
// The whole drawing is saved at the device pixel ratio too: the kept image's
// pixels where the window shows the diagram.
void HiDpiWindowTest::saved_picture_keeps_the_device_resolution()
{
    click("Button1");
    const QImage& image = form->canvas().image();
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    dialogs.saveFileAnswers = {folder.filePath("band.png"), folder.filePath("band.svg"), folder.filePath("whole.png")};
    dialogs.saveFilterAnswers = {4, 5, 0};
    for (int i = 0; i < 3; ++i)
        form->findChild<QAction*>("SavePicture1")->trigger();
    QCOMPARE(dialogs.boxes.size(), std::size_t(3)); // the file dialogs, no error
    dialogs.boxes.clear();

    // The pn defaults' drawing starts at the label "Ec" at (220, 95) and the
    // region labels at y = 30, less the margin of 16.
    QImage whole;
    QVERIFY(whole.load(folder.filePath("whole.png"), "PNG"));
    QCOMPARE(whole.dotsPerMeterX(), qRound(2 * 96 / 0.0254));
    const QRect diagram(2 * 220, 2 * 30, 2 * (408 - 220), 2 * (360 - 30));
    QImage shown = whole.convertToFormat(QImage::Format_RGB32).copy(diagram.translated(-2 * 204, -2 * 14));
    shown.setDevicePixelRatio(2);
    QCOMPARE(shown, image.copy(diagram));

    QImage png;
    QVERIFY(png.load(folder.filePath("band.png"), "PNG"));
    QCOMPARE(png.size(), QSize(1234, 1010));
    QVERIFY(png.convertToFormat(QImage::Format_RGB32) == image);

    QSvgRenderer svg(folder.filePath("band.svg"));
    QVERIFY(svg.isValid());
    QCOMPARE(svg.viewBox(), QRect(0, 0, 617, 505));
    QImage rendered = renderedSvg(folder.filePath("band.svg"), QSize(1234, 1010));
    rendered.setDevicePixelRatio(2);
    QVERIFY(rendered == image);
}

int main(int argc, char** argv)
{
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    HiDpiWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "hidpi_window_test.moc"
