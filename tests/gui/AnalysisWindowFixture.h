#pragma once

// The Qt test fixture shared by the tests of both analysis windows: one
// window of type Form made afresh for each test function and shown
// offscreen, message boxes recorded, and helpers that find controls by
// object name, drive them and read the kept diagram.

#include "common/NumberText.h"
#include "gui/Dialogs.h"
#include "gui/Fonts.h"
#include "gui/QtCanvas.h"
#include "gui/RecordingDialogs.h"

#include <QColor>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <memory>
#include <vector>

namespace fixture {

inline const QColor kBlack(0, 0, 0);
inline const QColor kWhite(255, 255, 255);
inline const QColor kRed(255, 0, 0);
inline const QColor kGreen(0, 128, 0);
inline const QColor kBlue(0, 0, 255);
inline const QColor kAqua(0, 255, 255);

struct Pixel {
    int x, y;
    QColor color;
};

// Whether every pixel of `image` is white, the colour of both windows'
// drawing surfaces.
inline bool allBackground(const QImage& image)
{
    QImage blank(image.size(), image.format());
    blank.fill(kWhite);
    return image == blank;
}

} // namespace fixture

template <class Form>
class AnalysisWindowFixture {
protected:
    // initTestCase / cleanupTestCase
    void setUpProgram()
    {
        kav::setDecimalSeparator('.');
        installFontSubstitution();
        Dialogs::setInstance(&dialogs);
    }
    void tearDownProgram() { Dialogs::setInstance(nullptr); }

    // init / cleanup
    void openWindow()
    {
        dialogs.boxes.clear();
        form = std::make_unique<Form>();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    void closeWindow() { form.reset(); }

    template <class T>
    T* control(const char* name)
    {
        T* found = form->template findChild<T*>(name);
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
    QString text(const char* edit) { return control<QLineEdit>(edit)->text(); }
    void setText(const char* edit, const QString& value) { control<QLineEdit>(edit)->setText(value); }
    void click(const char* button) { QTest::mouseClick(control<QPushButton>(button), Qt::LeftButton); }
    void choose(const char* radio)
    {
        QTest::mouseClick(control<QRadioButton>(radio), Qt::LeftButton, {}, QPoint(6, 8));
    }
    bool shown(const char* name) { return control<QWidget>(name)->isVisible(); }
    QColor pixel(int x, int y) { return QColor(form->canvas().image().pixel(x, y)); }
    void checkPixels(const std::vector<fixture::Pixel>& pixels)
    {
        for (const fixture::Pixel& p : pixels) {
            const QColor actual = pixel(p.x, p.y);
            if (actual != p.color)
                QFAIL(qPrintable(
                    QString("pixel (%1, %2) is %3, expected %4").arg(p.x).arg(p.y).arg(actual.name(), p.color.name())));
        }
    }

    RecordingDialogs dialogs;
    std::unique_ptr<Form> form;
};
