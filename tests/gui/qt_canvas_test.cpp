// The painting surface of the analysis windows on its own: the end points
// of lines, the opaque gaps of styled lines, the box behind a text, the
// rectangle, and the clipping by the controls over it.

#include "gui/Fonts.h"
#include "gui/QtCanvas.h"
#include "tests/gui/AnalysisWindowFixture.h"

#include <QFrame>
#include <QtTest>

#include <algorithm>
#include <cstdlib>

using namespace fixture;

namespace {

// A bare client area with a white background, like the pn window's.
void makeWhite(QWidget& window, int width, int height)
{
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, kWhite);
    window.setPalette(palette);
    window.resize(width, height);
}

} // namespace

class QtCanvasTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void line_end_point_not_painted_data();
    void line_end_point_not_painted();
    void dotted_and_dash_dotted_gaps_are_opaque();
    void text_box_and_rectangle();
    void clipped_to_visible_children();
};

void QtCanvasTest::initTestCase()
{
    installFontSubstitution();
}

void QtCanvasTest::line_end_point_not_painted_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::newRow("right") << QPoint(5, 10) << QPoint(15, 10);
    QTest::newRow("left") << QPoint(15, 10) << QPoint(5, 10);
    QTest::newRow("down") << QPoint(10, 5) << QPoint(10, 15);
    QTest::newRow("up") << QPoint(10, 15) << QPoint(10, 5);
    QTest::newRow("down right") << QPoint(5, 5) << QPoint(17, 11);
    QTest::newRow("up left") << QPoint(17, 11) << QPoint(5, 5);
    QTest::newRow("steep up right") << QPoint(6, 18) << QPoint(9, 4);
}

void QtCanvasTest::line_end_point_not_painted()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QWidget window;
    makeWhite(window, 30, 30);
    QtCanvas canvas(&window);
    // A red mark under the end point, then the black line.
    canvas.setPenColor(kav::colors::Red);
    canvas.line(to.x(), to.y() - 1, to.x(), to.y() + 2);
    canvas.setPenColor(kav::colors::Black);
    canvas.line(from.x(), from.y(), to.x(), to.y());
    const QImage& image = canvas.image();
    QCOMPARE(QColor(image.pixel(from)), kBlack);
    QCOMPARE(QColor(image.pixel(to)), kRed);
    int black = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            black += QColor(image.pixel(x, y)) == kBlack;
    QCOMPARE(black, std::max(std::abs(to.x() - from.x()), std::abs(to.y() - from.y())));
}

void QtCanvasTest::dotted_and_dash_dotted_gaps_are_opaque()
{
    QWidget window;
    makeWhite(window, 40, 40);
    QtCanvas canvas(&window);
    // Black underneath, then styled lines over it in red.
    for (int y : {5, 20})
        canvas.line(0, y, 40, y);
    canvas.line(30, 0, 30, 40);
    canvas.setPenColor(kav::colors::Red);
    canvas.setPenStyle(kav::PenStyle::Dot);
    canvas.line(2, 5, 14, 5);
    canvas.line(30, 30, 30, 18); // upward: the pattern starts at y = 30
    canvas.setPenStyle(kav::PenStyle::DashDot);
    canvas.line(2, 20, 22, 20);
    const QImage& image = canvas.image();
    auto row = [&](int y, int x0, int x1) {
        QString s;
        for (int x = x0; x < x1; ++x) {
            const QColor c(image.pixel(x, y));
            s += c == kRed ? 'r' : c == kWhite ? '.' : c == kBlack ? 'k' : '?';
        }
        return s;
    };
    QCOMPARE(row(5, 1, 16), QString("kr..r..r..r..kk"));
    QCOMPARE(row(20, 1, 24), QString("krrrr..r..rrrr..r..rrkk"));
    QString column;
    for (int y = 31; y >= 17; --y) {
        const QColor c(image.pixel(30, y));
        column += c == kRed ? 'r' : c == kWhite ? '.' : 'k';
    }
    QCOMPARE(column, QString("kr..r..r..r..kk"));
}

void QtCanvasTest::text_box_and_rectangle()
{
    QWidget window;
    window.setFont(windowFont());
    makeWhite(window, 100, 60);
    QtCanvas canvas(&window);
    const QFontMetrics metrics(window.font());
    QCOMPARE(metrics.ascent() + metrics.descent(), 13);
    const int advance = metrics.horizontalAdvance("Ec");
    // A black line through the text's bottom row: inside the box it is
    // replaced by the background (no glyph reaches that row in "Ec").
    const int bottom = 10 + metrics.ascent() + metrics.descent() - 1;
    canvas.line(0, bottom, 100, bottom);
    canvas.textOut(20, 10, "Ec");
    const QImage& image = canvas.image();
    QCOMPARE(QColor(image.pixel(19, bottom)), kBlack);
    QCOMPARE(QColor(image.pixel(20, bottom)), kWhite);
    QCOMPARE(QColor(image.pixel(20 + advance - 1, bottom)), kWhite);
    QCOMPARE(QColor(image.pixel(20 + advance, bottom)), kBlack);
    // The current point moved to the end of the text.
    canvas.setPenColor(kav::colors::Red);
    canvas.lineTo(20 + advance + 5, 10);
    QCOMPARE(QColor(image.pixel(20 + advance, 10)), kRed);

    // Rectangle: outline with the pen, filled with the background, right and
    // bottom edges outside.
    canvas.setPenColor(kav::colors::Black);
    canvas.line(0, 45, 100, 45);
    canvas.setPenColor(kav::colors::Red);
    canvas.rectangle(60, 40, 70, 50);
    QCOMPARE(QColor(image.pixel(60, 45)), kRed);
    QCOMPARE(QColor(image.pixel(69, 45)), kRed);
    QCOMPARE(QColor(image.pixel(65, 45)), kWhite);
    QCOMPARE(QColor(image.pixel(65, 49)), kRed);
    QCOMPARE(QColor(image.pixel(70, 45)), kBlack);
    QCOMPARE(QColor(image.pixel(65, 50)), kWhite);
}

void QtCanvasTest::clipped_to_visible_children()
{
    QWidget window;
    makeWhite(window, 100, 40);
    auto* panel = new QFrame(&window);
    panel->setGeometry(50, 0, 50, 40);
    QtCanvas canvas(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QImage& image = canvas.image();

    canvas.line(0, 10, 100, 10);
    QCOMPARE(QColor(image.pixel(49, 10)), kBlack);
    QCOMPARE(QColor(image.pixel(50, 10)), kWhite);

    panel->hide();
    canvas.line(0, 20, 100, 20);
    QCOMPARE(QColor(image.pixel(50, 10)), kWhite); // not drawn while covered
    QCOMPARE(QColor(image.pixel(98, 20)), kBlack);

    panel->show(); // covered again: the surface under it is reset
    QCOMPARE(QColor(image.pixel(98, 20)), kWhite);
    QCOMPARE(QColor(image.pixel(30, 20)), kBlack);
}

QTEST_MAIN(QtCanvasTest)
#include "qt_canvas_test.moc"
