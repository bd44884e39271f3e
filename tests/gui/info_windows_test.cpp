// The About box and the notes window themselves: settings, texts, hiding.

#include "info_test_support.h"

#include "gui/Fonts.h"
#include "gui/TitleBar.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTextBlock>
#include <QTextLayout>
#include <QWindow>
#include <QtTest>

#include <memory>

// Drives the About box and the notes window by themselves, apart from the program's main windows.
// For each test, init() makes a fresh TAboutBox and TForm3, both still hidden, so a test shows
// what it needs and hands nothing on to the next. Some tests read settings and texts straight from
// the widgets; others click, type, resize or close and then look at what changed. A slot whose
// name ends in _data fills the table for its partner, which runs once per row with init() and
// cleanup() around it.
class InfoWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void about_box_settings();
    void about_box_icon();
    void about_box_hidden_by_ok_enter_and_close_box_data();
    void about_box_hidden_by_ok_enter_and_close_box();
    void about_box_ignores_escape();
    void notes_window_settings();
    void update_history_text();
    void usage_text();
    void terms_text();
    void notes_window_hidden_by_ok_and_close_box();
    void typing_kept_on_the_terms_page_only();
    void notes_window_scrolls_when_made_smaller();
    void notes_tab_goes_between_text_box_and_ok_data();
    void notes_tab_goes_between_text_box_and_ok();
    void notes_lines_wrap_at_sensible_places_data();
    void notes_lines_wrap_at_sensible_places();

private:
    std::unique_ptr<TAboutBox> about;
    std::unique_ptr<TForm3> notes;
};

void InfoWindowsTest::initTestCase()
{
    // Done once, before init() makes the first window. The label widths and the places where lines
    // wrap depend on the font in use, so this has to be in force before anything is laid out.
    installFontSubstitution();
}

void InfoWindowsTest::init()
{
    about = std::make_unique<TAboutBox>();
    notes = std::make_unique<TForm3>();
}

void InfoWindowsTest::cleanup()
{
    notes.reset();
    about.reset();
}

void InfoWindowsTest::about_box_settings()
{
    QCOMPARE(about->windowTitle(), QString("バージョン情報"));
    QVERIFY(!about->isVisible());
    // Not modal, so the other windows stay usable while the box is open.
    QVERIFY(!about->isModal());
    // A client area of 298 x 197 under the program's title bar.
    QCOMPARE(about->clientArea()->size(), QSize(298, 197));
    QCOMPARE(about->clientArea()->pos(), QPoint(0, titleBarHeight()));
    // The title bar adds height and nothing else: the window is exactly as wide as its client
    // area, with no side border to allow for.
    QCOMPARE(about->size(), QSize(298, 197 + titleBarHeight()));
    // Equal minimum and maximum sizes are what keep the box at one size.
    QCOMPARE(about->minimumSize(), about->maximumSize());
    const Qt::WindowFlags flags = about->windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QCOMPARE(about->font().family(), QString("ＭＳ Ｐゴシック"));
    // pixelSize() gives -1 for a font set in points, so this also shows that the size was given in
    // pixels, the unit of the rectangles below.
    QCOMPARE(about->font().pixelSize(), 12);

    QCOMPARE(about->ui.Panel1->geometry(), QRect(8, 8, 281, 145));
    QCOMPARE(about->ui.OKButton->geometry(), QRect(111, 164, 75, 25));
    QCOMPARE(about->ui.OKButton->text(), QString("OK"));
    QVERIFY(about->ui.OKButton->isDefault());

    // The texts are fitted to their width when the box is first shown.
    about->show();
    // The expected corner of each label. The width is not listed because it follows from the text
    // and the font.
    struct Text {
        QLabel* label;
        QPoint pos;
    } texts[] = {{about->ui.ProductName, {88, 16}},
                 {about->ui.Version, {88, 40}},
                 {about->ui.Copyright, {8, 80}},
                 {about->ui.Label1, {8, 112}}};
    for (const Text& t : texts) {
        // pos() is relative to the parent, so the corners mean something only once the parent is
        // known to be the panel.
        QCOMPARE(t.label->parentWidget(), about->ui.Panel1);
        QCOMPARE(t.label->pos(), t.pos);
        QCOMPARE(t.label->height(), 12);
        // As wide as the text, and inside the panel.
        QVERIFY(t.label->width() >= t.label->fontMetrics().horizontalAdvance(t.label->text()));
        // right() is the last column inside the label, x + width - 1. The panel is 281 wide, so
        // the limit is 279 and the label may end at column 278 at the latest, leaving columns 279
        // and 280 free.
        QVERIFY(t.label->geometry().right() < about->ui.Panel1->width() - 2);
    }
    QCOMPARE(about->ui.ProductName->text(), QString("Kavrelon"));
    QCOMPARE(about->ui.Version->text(), QString("Version1.1"));
    QVERIFY(about->ui.Copyright->text().contains("Kavrelon プロジェクト"));
    QVERIFY(about->ui.Label1->text().contains("Kavrelon 開発チーム"));
}

void InfoWindowsTest::about_box_icon()
{
    QLabel* icon = about->ui.ProgramIcon;
    QCOMPARE(icon->parentWidget(), about->ui.Panel1);
    QCOMPARE(icon->geometry(), QRect(8, 8, 65, 57));
    // The 32 x 32 picture is stretched to fill the 65 x 57 label. pixmap() still returns it
    // unstretched, which is why the two sizes checked here differ.
    QVERIFY(icon->hasScaledContents());
    const QImage image = icon->pixmap().toImage();
    QCOMPARE(image.size(), QSize(32, 32));
    // Collects the distinct values of the 1024 pixels. More than two rules out a blank or two-tone
    // picture; at most 16 would fail if smoothing or lossy storage had added in-between shades.
    QSet<QRgb> colours;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            colours.insert(image.pixel(x, y));
    QVERIFY(colours.size() > 2);
    QVERIFY(colours.size() <= 16);
}

void InfoWindowsTest::about_box_hidden_by_ok_enter_and_close_box_data()
{
    // The number picks a branch of the switch in the test: 0 clicks OK, 1 presses Enter, and 2
    // reaches the default branch, which closes the window.
    QTest::addColumn<int>("way");
    QTest::newRow("OK") << 0;
    QTest::newRow("Enter") << 1;
    QTest::newRow("close box") << 2;
}

void InfoWindowsTest::about_box_hidden_by_ok_enter_and_close_box()
{
    QFETCH(int, way);
    about->show();
    QVERIFY(QTest::qWaitForWindowExposed(about.get()));
    // A place that is checked again after reopening: hiding must neither destroy the box nor lose
    // its position.
    about->move(30, 40);
    switch (way) {
    case 0:
        QTest::mouseClick(about->ui.OKButton, Qt::LeftButton);
        break;
    case 1:
        QTest::keyClick(about.get(), Qt::Key_Return);
        break;
    default:
        // Closes through the QWindow, the way a request from the window system arrives.
        // windowHandle() is null until the native window exists, so the box has to be shown first.
        about->windowHandle()->close();
        break;
    }
    QVERIFY(!about->isVisible());
    about->show();
    QCOMPARE(about->pos(), QPoint(30, 40));
}

void InfoWindowsTest::about_box_ignores_escape()
{
    about->show();
    QVERIFY(QTest::qWaitForWindowExposed(about.get()));
    QTest::keyClick(about.get(), Qt::Key_Escape);
    // A plain QDialog is dismissed by Escape; this box must stay open.
    QVERIFY(about->isVisible());
}

void InfoWindowsTest::notes_window_settings()
{
    QCOMPARE(notes->windowTitle(), QString("更新履歴"));
    QVERIFY(!notes->isVisible());
    QCOMPARE(notes->pos(), QPoint(154, 149));
    notes->show();
    QVERIFY(QTest::qWaitForWindowExposed(notes.get()));
    // frameGeometry() includes any frame around the window, so 544 x 375 is the outer size, and
    // the corner must match the pos() read before the window was shown.
    QCOMPARE(notes->frameGeometry(), QRect(154, 149, 544, 375));
    notes->hide();
    const Qt::WindowFlags flags = notes->windowFlags();
    // This bit is also part of other top-level kinds such as Qt::Dialog. It shows that the notes
    // are a window of their own, not which kind.
    QVERIFY(flags & Qt::Window);
    QCOMPARE(notes->font().family(), QString("ＭＳ Ｐゴシック"));

    // The three rectangles overlap, so the pages are readable only when one memo is shown at a
    // time. Memo3 alone accepts typing.
    struct Memo {
        QPlainTextEdit* memo;
        QRect rect;
        bool readOnly;
    } memos[] = {{notes->ui.Memo1, {32, 24, 465, 241}, true},
                 {notes->ui.Memo2, {24, 32, 457, 241}, true},
                 {notes->ui.Memo3, {40, 32, 465, 249}, false}};
    for (const Memo& m : memos) {
        QCOMPARE(m.memo->geometry(), m.rect);
        QCOMPARE(m.memo->isReadOnly(), m.readOnly);
        // isHidden() tells whether the memo itself is hidden. isVisible() would prove nothing
        // here, being false for any child once the window is hidden again.
        QVERIFY(m.memo->isHidden());
        QCOMPARE(m.memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(m.memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        // With both scroll bars off, wrapping to the width is what keeps the end of a long line
        // readable.
        QCOMPARE(m.memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        // Untouched, the cursor at the start, nothing to undo.
        QVERIFY(!m.memo->document()->isModified());
        QCOMPARE(m.memo->textCursor().position(), 0);
        QCOMPARE(m.memo->document()->availableUndoSteps(), 0);
    }
    QCOMPARE(notes->ui.Button1->geometry(), QRect(32, 288, 75, 25));
    QCOMPARE(notes->ui.Button1->text(), QString("OK"));
    QVERIFY(!notes->ui.Button1->isDefault());
    QCOMPARE(notes->ui.Memo1->parentWidget(), notes->ui.ScrollArea->widget());
}

void InfoWindowsTest::update_history_text()
{
    const QStringList expected = {
        u"2001年8月17日\u3000プログラム上のミス（ショットキー接合のｐ型と金属の接合のバンド図の間"_qs,
        u"\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000違い）を修正。及び、その修正版をver1.1として配布。\u3000"_qs,
        u"2001年8月17日\u3000配布開始(ver1.0)"_qs,
        u"2001年8月16日\u3000小改良（結果の単位調整等）"_qs,
        u"2001年8月14日\u3000ショットキー接合描画に成功"_qs,
        u"2001年8月13日\u3000ｐｎ接合描画に成功"_qs,
        u"2001年8月11日\u3000製作開始"_qs,
    };
    QCOMPARE(notes->ui.Memo1->toPlainText().split('\n'), expected);
    // Full-width letters and parentheses, ASCII digits.
    const QString text = notes->ui.Memo1->toPlainText();
    QVERIFY(text.contains(QChar(0xFF50)));  // ｐ
    QVERIFY(text.contains(QChar(0xFF08)));  // （
    QVERIFY(!text.contains(QChar(0xFF11))); // no full-width 1
}

void InfoWindowsTest::usage_text()
{
    // The sentence running over the second and third entries is broken in the text itself, in the
    // middle of a word, and not by wrapping.
    const QStringList expected = {
        u"1、ダイオードの種類を選択してください。"_qs,
        u"2、ショットキー接合の場合はさらにｎ型半導体と金属の接触かｐ型半導体と金属の接"_qs,
        u"触のどちらかを選択してください。"_qs,
        u"3、必要があれば数字の値を変更してください。"_qs,
        u"4、実行ボタンを押せば表示されます。"_qs,
        u"5、詳細ボタンを押せば空乏層に関するデータが表示されます。"_qs,
    };
    QCOMPARE(notes->ui.Memo2->toPlainText().split('\n'), expected);
}

void InfoWindowsTest::terms_text()
{
    const QStringList lines = notes->ui.Memo3->toPlainText().split('\n');
    // A failed QCOMPARE returns from the test, so the indexing below cannot run past the end of a
    // shorter list.
    QCOMPARE(lines.size(), 11);
    for (int i = 0; i < 11; ++i)
        QCOMPARE(lines[i].isEmpty(), i == 6);
    QVERIFY(lines[0].contains("Kavrelon"));
    QVERIFY(lines[3].contains("掲示板"));
    QVERIFY(lines[9].contains("掲示板"));
    QVERIFY(!notes->ui.Memo3->toPlainText().contains("http"));
}

void InfoWindowsTest::notes_window_hidden_by_ok_and_close_box()
{
    // Both passes use the same window, so the second also shows that a window hidden by OK can be
    // opened again.
    for (bool closeBox : {false, true}) {
        notes->setWindowTitle("著作権等");
        notes->ui.Memo3->show();
        notes->show();
        QVERIFY(QTest::qWaitForWindowExposed(notes.get()));
        if (closeBox)
            notes->windowHandle()->close();
        else
            QTest::mouseClick(notes->ui.Button1, Qt::LeftButton);
        QVERIFY(!notes->isVisible());
        // Caption and page stay as they were.
        QCOMPARE(notes->windowTitle(), QString("著作権等"));
        QVERIFY(!notes->ui.Memo3->isHidden());
    }
}

void InfoWindowsTest::typing_kept_on_the_terms_page_only()
{
    notes->ui.Memo3->show();
    notes->show();
    QVERIFY(QTest::qWaitForWindowExposed(notes.get()));
    // The cursor starts at position 0. Without this move the letters would go in front of the text
    // and the check on its ending would fail.
    notes->ui.Memo3->moveCursor(QTextCursor::End);
    QTest::keyClicks(notes->ui.Memo3, "abc");
    QTest::mouseClick(notes->ui.Button1, Qt::LeftButton);
    notes->show();
    QVERIFY(notes->ui.Memo3->toPlainText().endsWith(u"うれしいです。abc"_qs));

    notes->ui.Memo3->hide();
    for (QPlainTextEdit* memo : {notes->ui.Memo1, notes->ui.Memo2}) {
        memo->show();
        const QString before = memo->toPlainText();
        QTest::keyClicks(memo, "xyz");
        QCOMPARE(memo->toPlainText(), before);
        memo->hide();
    }
}

void InfoWindowsTest::notes_window_scrolls_when_made_smaller()
{
    notes->ui.Memo1->show();
    notes->show();
    QVERIFY(QTest::qWaitForWindowExposed(notes.get()));
    QScrollArea* area = notes->ui.ScrollArea;
    // The scrolled area fills the window: controls are placed from its corner.
    QCOMPARE(area->widget()->mapTo(notes.get(), QPoint(0, 0)), QPoint(0, 0));
    QVERIFY(!area->horizontalScrollBar()->isVisible());
    QVERIFY(!area->verticalScrollBar()->isVisible());

    // Too small for Memo1 both ways: it reaches x = 32 + 465 = 497 and y = 24 + 241 = 265, so both
    // scroll bars are needed.
    notes->resize(300, 200);
    // The new size may take effect only as events are processed, so this check polls instead of
    // looking once.
    QTRY_VERIFY(area->horizontalScrollBar()->isVisible());
    QVERIFY(area->verticalScrollBar()->isVisible());
    QCOMPARE(notes->ui.Memo1->geometry(), QRect(32, 24, 465, 241));
    // Scrolled down, the OK button comes into view; scrolled right, the
    // right edge of the text box.
    QScrollBar* across = area->horizontalScrollBar();
    QScrollBar* down = area->verticalScrollBar();
    // Maps a corner from the widget's own coordinates to the viewport, the part of the scrolled
    // area that can be seen. Callers pass a corner on the edge that scrolling should have
    // uncovered.
    auto inView = [&](QWidget* w, QPoint corner) {
        return area->viewport()->rect().contains(w->mapTo(area->viewport(), corner));
    };
    down->setValue(down->maximum());
    QVERIFY(inView(notes->ui.Button1, notes->ui.Button1->rect().bottomRight()));
    // Back to the top first. Bringing the button's last row, y = 312, into a view at most 200 high
    // takes a scroll of at least 113, which puts the memo's top edge at y = 24 out of sight.
    down->setValue(0);
    across->setValue(across->maximum());
    QVERIFY(inView(notes->ui.Memo1, notes->ui.Memo1->rect().topRight()));

    // Made larger, the controls stay where they are, at their sizes.
    notes->resize(800, 600);
    QTRY_VERIFY(!area->horizontalScrollBar()->isVisible());
    QCOMPARE(notes->ui.Memo1->geometry(), QRect(32, 24, 465, 241));
    QCOMPARE(notes->ui.Button1->geometry(), QRect(32, 288, 75, 25));
}

void InfoWindowsTest::notes_tab_goes_between_text_box_and_ok_data()
{
    // Holds object names, looked up with findChild(), which returns null for an unknown one. The
    // wrapping test uses the same rows, so a row added here runs in both.
    QTest::addColumn<QString>("memo");
    QTest::newRow("update history") << "Memo1";
    QTest::newRow("usage") << "Memo2";
    QTest::newRow("terms") << "Memo3";
}

// Tab and Shift+Tab cycle through the shown text box and OK only.
void InfoWindowsTest::notes_tab_goes_between_text_box_and_ok()
{
    QFETCH(QString, memo);
    auto* shownMemo = notes->findChild<QPlainTextEdit*>(memo);
    shownMemo->show();
    notes->show();
    // Exposure is not enough here: QApplication::focusWidget() is null while no window of the
    // program is active, and the key clicks below are sent to it.
    QVERIFY(QTest::qWaitForWindowActive(notes.get()));
    notes->ui.Button1->setFocus();
    QStringList forward, backward;
    for (int i = 0; i < 4; ++i) {
        // Each key goes to whichever widget has the focus at that moment, so four presses go twice
        // round. An editable QPlainTextEdit takes Tab as text unless told otherwise, and the walk
        // would then stick in the memo.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        forward << QApplication::focusWidget()->objectName();
    }
    for (int i = 0; i < 4; ++i) {
        // Qt reports Shift+Tab as Key_Backtab with Shift held, not as Key_Tab.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        backward << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(forward, (QStringList{memo, "Button1", memo, "Button1"}));
    // The forward walk ends on Button1, where it began, so the backward one starts from the same
    // place. With two stops both directions give the same list.
    QCOMPARE(backward, (QStringList{memo, "Button1", memo, "Button1"}));
}

void InfoWindowsTest::notes_lines_wrap_at_sensible_places_data()
{
    // addColumn() and newRow() act on the table of the test being prepared, so calling the other
    // data function fills this one with the same three memos.
    notes_tab_goes_between_text_box_and_ok_data();
}

// A line too wide for its text box wraps after a space or a punctuation
// mark, or before an opening bracket; never inside a word, and no row holds
// a lone character.
void InfoWindowsTest::notes_lines_wrap_at_sensible_places()
{
    QFETCH(QString, memo);
    auto* box = notes->findChild<QPlainTextEdit*>(memo);
    box->show();
    notes->show();
    QVERIFY(QTest::qWaitForWindowExposed(notes.get()));
    const QString after = u" \u3000、。，．：）」)"_qs;
    const QString before = u"（「("_qs;
    box->grab(); // laid out as painted
    // Counts breaks, not lines: a line spread over three rows would add two.
    int wrapped = 0;
    for (QTextBlock block = box->document()->begin(); block.isValid(); block = block.next()) {
        QTextLayout* layout = block.layout();
        const QString text = block.text();
        QStringList rows;
        for (int i = 0; i < layout->lineCount(); ++i)
            rows << text.mid(layout->lineAt(i).textStart(), layout->lineAt(i).textLength());
        // Starts at 1 because row 0 begins with the line itself and has no break before it. A line
        // that fits in one row skips the loop.
        for (int i = 1; i < layout->lineCount(); ++i) {
            // Index of the first character of the new row; at - 1 is the last character of the row
            // above. Either the earlier one may end a row or the later one may begin a row.
            const int at = layout->lineAt(i).textStart();
            const bool sensible = after.contains(text.at(at - 1)) || before.contains(text.at(at));
            QVERIFY2(sensible, qPrintable(rows.join(" | ")));
            // trimmed() drops ideographic spaces as well, so one character padded with blanks
            // still counts as alone.
            QVERIFY2(rows[i].trimmed().size() > 1, qPrintable(rows.join(" | ")));
            ++wrapped;
        }
        // Joined without a separator, the rows must give the line back, so no character, such as a
        // space at a break, is missing from the layout.
        QCOMPARE(rows.join(QString()), text);
    }
    // The update history's first line and four lines of the terms are too
    // wide for their boxes in this font; the usage page fits.
    QCOMPARE(wrapped, memo == "Memo1" ? 1 : memo == "Memo3" ? 4 : 0);
}

// Makes the QApplication that widgets need and runs the private slots in the order of their
// declaration.
QTEST_MAIN(InfoWindowsTest)
#include "info_windows_test.moc"
