// The window layer on its own: the real message boxes and file dialog (their
// fonts and language), the painting surface at the edges of its coordinate
// range, and the same operations painted into a vector document.

#include "gui/Dialogs.h"
#include "gui/Fonts.h"
#include "gui/PngBytes.h"
#include "gui/QtCanvas.h"
#include "gui/Translations.h"
#include "gui/VectorCanvas.h"
#include "tests/gui/RenderedSvg.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <climits>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

struct SeenBox {
    bool shown = false;
    Qt::TextFormat format = Qt::AutoText;
    Qt::TextFormat labelFormat = Qt::AutoText;
    QString labelText;
};

// Runs `show` (which opens a real modal box) and reads the box from inside its
// event loop before pressing its button.
SeenBox inspectBox(const std::function<void()>& show)
{
    SeenBox seen;
    QTimer::singleShot(0, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen.shown = true;
        seen.format = box->textFormat();
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            seen.labelFormat = label->textFormat();
            seen.labelText = label->text();
        }
        box->button(QMessageBox::Ok)->click();
    });
    show();
    return seen;
}

} // namespace

class WindowLayerTest : public QObject {
    Q_OBJECT

private slots:
    void message_boxes_show_typed_text_as_plain_text_data();
    void message_boxes_show_typed_text_as_plain_text();
    void file_dialog_gives_a_bare_name_the_chosen_filters_extension_data();
    void file_dialog_gives_a_bare_name_the_chosen_filters_extension();
    void text_far_outside_the_surface_paints_nothing_and_does_not_overflow();
    void picture_made_on_first_drawing_at_the_window_size_of_then();
    void menus_and_boxes_in_the_window_font_whatever_the_theme();
    void file_dialog_and_context_menu_in_japanese();
    void vector_canvas_paints_the_pixels_of_the_image();
    void png_with_a_palette_has_the_same_pixels_data();
    void png_with_a_palette_has_the_same_pixels();
    void drawing_record_keeps_the_latest_runs();
};

void WindowLayerTest::message_boxes_show_typed_text_as_plain_text_data()
{
    QTest::addColumn<QString>("box");
    QTest::newRow("error") << "error";
    QTest::newRow("math") << "math";
}

// A field text such as <b>x</b> reaches the error dialog inside the
// conversion message; it must read exactly as typed, never as markup (an
// <img> tag would make the box read the named file).
void WindowLayerTest::message_boxes_show_typed_text_as_plain_text()
{
    QFETCH(QString, box);
    Dialogs::setInstance(nullptr);
    const QString text = QStringLiteral("'<b>x</b><img src=\"missing.png\">' は浮動小数点数ではありません.");
    const SeenBox seen = inspectBox([&] {
        if (box == "error")
            Dialogs::instance().showError(text, QStringLiteral("kavrelon"));
        else
            Dialogs::instance().showMathError(text, QStringLiteral("kavrelon"));
    });
    QVERIFY(seen.shown);
    QCOMPARE(seen.format, Qt::PlainText);
    QCOMPARE(seen.labelFormat, Qt::PlainText);
    QCOMPARE(seen.labelText, text);
}

void WindowLayerTest::file_dialog_gives_a_bare_name_the_chosen_filters_extension_data()
{
    QTest::addColumn<QString>("filter"); // chosen in the dialog; empty: the first, as at start
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("chosen"); // the filter's index the dialog tells
    QTest::newRow("first filter") << ""
                                  << "band"
                                  << "band.png" << 0;
    QTest::newRow("SVG chosen") << "SVG 画像 (*.svg)"
                                << "band"
                                << "band.svg" << 1;
    QTest::newRow("own extension kept") << ""
                                        << "band.svg"
                                        << "band.svg" << 0;
    QTest::newRow("third filter") << "PNG 画像・ウィンドウの表示のまま (*.png)"
                                  << "band"
                                  << "band.png" << 2;
}

// The real dialog, answered from inside its event loop.
void WindowLayerTest::file_dialog_gives_a_bare_name_the_chosen_filters_extension()
{
    QFETCH(QString, filter);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QFETCH(int, chosen);
    Dialogs::setInstance(nullptr);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        shown = true;
        // Chosen as a user does, with the keyboard on the file type box (its
        // object name in Qt's own dialog).
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        for (int i = 0; types && !filter.isEmpty() && types->currentText() != filter && i < 5; ++i)
            QTest::keyClick(types, Qt::Key_Down);
        dialog->selectFile(folder.filePath(typed));
        static_cast<QDialog*>(dialog)->accept(); // the OK button, whatever its label
    });
    int told = -1;
    const QString answer
        = Dialogs::instance().askSaveFileName(nullptr, QStringLiteral("図を保存"),
                                              {QStringLiteral("PNG 画像 (*.png)"), QStringLiteral("SVG 画像 (*.svg)"),
                                               QStringLiteral("PNG 画像・ウィンドウの表示のまま (*.png)")},
                                              &told);
    QVERIFY(shown);
    QCOMPARE(answer, folder.filePath(expected));
    QCOMPARE(told, chosen);
}

// Band edges of extreme diffusion potentials put labels near the ends of the
// 32-bit range; the surface must neither paint them nor overflow placing them.
void WindowLayerTest::text_far_outside_the_surface_paints_nothing_and_does_not_overflow()
{
    QWidget window;
    window.resize(617, 505);
    applyWindowFont(&window);
    QtCanvas canvas(&window);
    const QImage before = canvas.image();

    canvas.textOut(220, INT_MAX - 5, "Ec");
    canvas.textOut(INT_MAX - 5, 100, "Ev");
    canvas.textOut(220, INT_MIN, "Ef");
    canvas.textOut(INT_MIN + 3, 100, "Ef");
    QCOMPARE(canvas.image(), before);

    // A move after a text at the right end still draws where it says.
    canvas.moveTo(10, 10);
    canvas.lineTo(20, 10);
    QCOMPARE(canvas.image().pixelColor(15, 10), QColor(0, 0, 0));

    canvas.textOut(220, 95, "Ec");
    QVERIFY(canvas.image() != before);
}

// The surface keeps no picture until something is drawn. Made then, it has
// the window's size of that moment and the window's background; a control
// shown or hidden before does not mark it.
void WindowLayerTest::picture_made_on_first_drawing_at_the_window_size_of_then()
{
    QWidget window;
    window.resize(200, 100);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(0, 0, 255));
    window.setPalette(palette);
    QtCanvas canvas(&window);
    auto* control = new QWidget(&window);
    control->setGeometry(10, 10, 20, 20);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    control->hide();
    window.resize(300, 150);
    QTRY_COMPARE(window.size(), QSize(300, 150));

    canvas.moveTo(0, 140);
    canvas.lineTo(290, 140);
    const QImage& image = canvas.image();
    QCOMPARE(image.size(), QSize(300, 150));
    QCOMPARE(image.pixelColor(250, 140), QColor(0, 0, 0));
    QCOMPARE(image.pixelColor(290, 140), QColor(0, 0, 255)); // the end point is not painted
    QCOMPARE(image.pixelColor(15, 15), QColor(0, 0, 255));
    QCOMPARE(image.pixelColor(299, 0), QColor(0, 0, 255));
}

// Set once at start-up, the window font becomes the application's: controls
// are made in it. Menus and message boxes, windows that take no font from the
// program's windows, get it too, also when a desktop theme sets its own font
// for the application after start-up: their text has the width it has in the
// window font.
void WindowLayerTest::menus_and_boxes_in_the_window_font_whatever_the_theme()
{
    const QFont desktop = QApplication::font();
    installWindowFontAsApplicationFont();
    QFont themed(QStringLiteral("DejaVu Sans"));
    themed.setPixelSize(16);
    QApplication::setFont(themed);

    const QString item = QStringLiteral("図を保存...");
    const QString message = QStringLiteral("'abc' は浮動小数点数ではありません.");
    QWidget window;
    applyWindowFont(&window);
    QMenu menu(&window);
    menu.addAction(item);
    QMessageBox alone(QMessageBox::Critical, QString(), message, QMessageBox::Ok);
    auto* label = alone.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    QVERIFY(label);

    // The ink's width: columns with dark pixels.
    auto inkWidth = [](const QImage& image) {
        int left = INT_MAX, right = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 110) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return right - left + 1;
    };
    auto inWindowFont = [&inkWidth](const QString& text) {
        QImage image(400, 30, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QFont font = windowFont();
        font.setResolveMask(QFont::AllPropertiesResolved);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(5, 20, text);
        painter.end();
        return inkWidth(image);
    };
    // The menu's item, left of any shortcut column: the menu's own frame
    // and highlight are lighter than the text.
    menu.popup(QPoint(10, 10));
    QTRY_VERIFY(menu.isVisible());
    const int menuInk = inkWidth(menu.grab().toImage().copy(3, 3, menu.width() - 6, menu.height() - 6));
    menu.hide();
    alone.show();
    QTRY_VERIFY(alone.isVisible());
    const int labelInk = inkWidth(label->grab().toImage());
    alone.hide();
    QApplication::setFont(desktop);
    QVERIFY2(std::abs(menuInk - inWindowFont(item)) <= 1,
             qPrintable(QString("menu text %1 px, in the window font %2 px").arg(menuInk).arg(inWindowFont(item))));
    QVERIFY2(std::abs(labelInk - inWindowFont(message)) <= 1,
             qPrintable(QString("box text %1 px, in the window font %2 px").arg(labelInk).arg(inWindowFont(message))));
}

// With Qt's Japanese translations installed (as start-up does), the file
// dialog and an edit field's context menu speak Japanese: no label, button or
// item of theirs is left in English.
void WindowLayerTest::file_dialog_and_context_menu_in_japanese()
{
    QVERIFY2(installJapaneseTranslations(), "Qt's Japanese translations (qt6-translations-l10n) are missing");
    Dialogs::setInstance(nullptr);
    auto english
        = [](const QString& text) { return QRegularExpression(QStringLiteral("[A-Za-z]{3,}")).match(text).hasMatch(); };
    QStringList seen;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
            if (auto* label = dialog->findChild<QLabel*>(name))
                seen << label->text();
        for (QAbstractButton* button : dialog->findChildren<QDialogButtonBox*>().value(0)->buttons())
            seen << button->text();
        dialog->reject();
    });
    Dialogs::instance().askSaveFileName(nullptr, QStringLiteral("図を保存"), {QStringLiteral("PNG 画像 (*.png)")});
    QCOMPARE(seen.size(), 5);
    QLineEdit field;
    std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            seen << action->text().section(QLatin1Char('\t'), 0, 0); // without the shortcut
    QVERIFY(seen.size() > 8);
    for (const QString& text : seen)
        QVERIFY2(!english(text), qPrintable(seen.join(" | ")));
}

// Lines along rows and columns in all four directions and all styles, over
// and under others, partly under a control, a rectangle with a dotted
// outline: painted by the window's surface and into an SVG, which rendered
// again has the very same pixels.
void WindowLayerTest::vector_canvas_paints_the_pixels_of_the_image()
{
    QWidget window;
    window.resize(120, 90);
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, Qt::white);
    window.setPalette(palette);
    auto* control = new QFrame(&window);
    control->setGeometry(80, 60, 40, 30);
    QtCanvas image(&window);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath("surface.svg");
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(QSize(120, 90));
    svg.setViewBox(QRect(0, 0, 120, 90));
    QPainter painter(&svg);
    VectorCanvas vector(painter, image.look(), image.drawableRegion());

    for (kav::Canvas* canvas : {static_cast<kav::Canvas*>(&image), static_cast<kav::Canvas*>(&vector)}) {
        canvas->setPenColor(kav::colors::Black);
        canvas->line(5, 20, 115, 20);
        canvas->line(60, 2, 60, 88);
        canvas->setPenColor(kav::colors::Red);
        canvas->setPenStyle(kav::PenStyle::Dot);
        canvas->line(10, 5, 10, 70);   // down, across the black row
        canvas->line(100, 20, 30, 20); // leftward over the black row
        canvas->setPenColor(kav::colors::Blue);
        canvas->setPenStyle(kav::PenStyle::DashDot);
        canvas->line(58, 80, 58, 10);  // upward
        canvas->line(20, 75, 118, 75); // into the control
        canvas->setPenColor(kav::colors::Green);
        canvas->setPenStyle(kav::PenStyle::Dot);
        canvas->rectangle(30, 30, 50, 45);
        canvas->setPenStyle(kav::PenStyle::DashDot);
        canvas->rectangle(27, 65, 3, 52); // given by the other corners
        canvas->setPenStyle(kav::PenStyle::Solid);
        canvas->moveTo(70, 40);
        canvas->lineTo(90, 40); // a line-to from a move, continued
        canvas->lineTo(90, 50);
    }
    vector.finish();
    painter.end();

    const QImage rendered = renderedSvg(path, QSize(120, 90));
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 120; ++x)
            if (rendered.pixel(x, y) != image.image().pixel(x, y))
                QFAIL(qPrintable(QString("pixel (%1, %2): SVG %3, image %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(rendered.pixelColor(x, y).name(), image.image().pixelColor(x, y).name())));
}

void WindowLayerTest::png_with_a_palette_has_the_same_pixels_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<int>("colourType"); // in the file's header: 3 palette, 2 true colour

    // A band diagram as a window keeps it: its lines and the grey levels of
    // its texts.
    QWidget window;
    window.resize(617, 505);
    applyWindowFont(&window);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, Qt::white);
    window.setPalette(palette);
    QtCanvas canvas(&window);
    canvas.textOut(220, 95, "Ec 空乏層 N型半導体");
    for (const kav::Color c : {kav::colors::Black, kav::colors::Red, kav::colors::Blue, kav::colors::Aqua}) {
        canvas.setPenColor(c);
        canvas.setPenStyle(kav::PenStyle::DashDot);
        canvas.line(250, 100 + c.b, 600, 150 + c.r);
    }
    QTest::newRow("a band diagram") << canvas.image() << 3;

    const auto colours = [](int n, int width) {
        QImage image(width, (n + width - 1) / width, QImage::Format_RGB32);
        image.fill(Qt::white);
        for (int i = 0; i < n; ++i)
            image.setPixel(i % width, i / width, qRgb(i % 256, (i * 7) / 256, 255 - i % 256));
        return image;
    };
    QTest::newRow("256 colours") << colours(256, 16) << 3;
    QTest::newRow("257 colours") << colours(257, 17) << 2;
    QTest::newRow("one pixel") << colours(1, 1) << 3;
    QImage wide(3000, 2, QImage::Format_RGB32); // long runs of one colour
    wide.fill(Qt::white);
    wide.setPixel(2999, 1, qRgb(1, 2, 3));
    QTest::newRow("runs") << wide << 3;
}

// The PNG decodes to exactly the image's pixels, with a palette where it
// has at most 256 colours (and then smaller than Qt writes it in true
// colour), and keeps its resolution.
void WindowLayerTest::png_with_a_palette_has_the_same_pixels()
{
    QFETCH(QImage, image);
    QFETCH(int, colourType);
    image.setDotsPerMeterX(7559);
    image.setDotsPerMeterY(7559);
    const QByteArray png = pngBytes(image);
    QVERIFY(png.startsWith("\x89PNG"));
    QCOMPARE(int(static_cast<unsigned char>(png[25])), colourType);
    QImage decoded;
    QVERIFY(decoded.loadFromData(png, "PNG"));
    decoded = decoded.convertToFormat(QImage::Format_RGB32);
    QCOMPARE(decoded.size(), image.size());
    QVERIFY(decoded == image.convertToFormat(QImage::Format_RGB32));
    QCOMPARE(decoded.dotsPerMeterX(), 7559);
    if (colourType == 3 && image.width() * image.height() > 1000) {
        QByteArray full;
        QBuffer buffer(&full);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(image.save(&buffer, "PNG"));
        QVERIFY2(png.size() < full.size(), qPrintable(QString("%1 against %2").arg(png.size()).arg(full.size())));
    }
}

// A window that is never cleared keeps the operations of its latest Runs
// for a saved picture: past the limit the oldest half goes, from a change
// of colour on, and the pen style in effect there is kept.
void WindowLayerTest::drawing_record_keeps_the_latest_runs()
{
    QWidget window;
    window.resize(617, 505);
    QtCanvas canvas(&window);
    const int runs = int(QtCanvas::kKeptStrokes / 4) + 100; // four strokes a "Run"
    for (int run = 0; run < runs; ++run) {
        canvas.setPenColor(run % 2 ? kav::colors::Red : kav::colors::Blue);
        canvas.setPenStyle(kav::PenStyle::Dot);
        canvas.line(run % 600, 10, run % 600, 20);
        canvas.setPenStyle(kav::PenStyle::Solid);
    }
    const std::span<const kav::Stroke> drawing = canvas.drawing();
    QVERIFY(drawing.size() <= QtCanvas::kKeptStrokes + 1);
    QVERIFY(drawing.size() > QtCanvas::kKeptStrokes / 2);
    QCOMPARE(int(drawing[0].kind), int(kav::Stroke::Kind::Style));
    QCOMPARE(int(drawing[0].style), int(kav::PenStyle::Solid));
    QCOMPARE(int(drawing[1].kind), int(kav::Stroke::Kind::Color));
    const kav::Stroke& last = drawing[drawing.size() - 2];
    QCOMPARE(int(last.kind), int(kav::Stroke::Kind::Line));
    QCOMPARE(last.x1, (runs - 1) % 600);

    canvas.forgetDrawing();
    QCOMPARE(canvas.drawing().size(), std::size_t(2)); // the pen as it stands
    QCOMPARE(canvas.drawing()[0].color, kav::colors::Red);
}

QTEST_MAIN(WindowLayerTest)
#include "window_layer_test.moc"
