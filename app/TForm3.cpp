#include "app/TForm3.h"

#include "app/PhraseWrapLayout.h"
#include "gui/TitleBar.h"
#include "gui/WindowLook.h"

#include <QTextDocument>

namespace {

// The page's text, as the layout file holds it: a plain property of the text
// box rather than its plainText, which would lay the hidden text out at once.
constexpr const char* kPageText = "pageText";

// Gives the text box its page in a document that wraps long lines at sensible
// places. The text goes into the document before the box takes it over, so
// that the box starts with its cursor at the beginning, and nothing is laid
// out until the page is shown.
void fillPage(QPlainTextEdit* memo)
{
    auto* document = new QTextDocument(memo);
    document->setDefaultFont(memo->font());
    auto* layout = new PhraseWrapLayout(document);
    document->setDocumentLayout(layout);
    document->setPlainText(memo->property(kPageText).toString());
    document->setModified(false);
    memo->setProperty(kPageText, QVariant());
    layout->setHeld(true);
    memo->setDocument(document);
    layout->setHeld(false);
}

} // namespace

TForm3::TForm3(QWidget* parent) : QWidget(parent, Qt::Window)
{
    // The font first: the controls are made in it rather than changed to it.
    applyWindowLook(this);
    ui.setupUi(this);
    for (QPlainTextEdit* memo : {ui.Memo1, ui.Memo2, ui.Memo3})
        fillPage(memo);
    // The scrolled area is no Tab stop: Tab goes between the shown text box
    // and OK only.
    ui.ScrollArea->setFocusPolicy(Qt::NoFocus);
    move(154, 149);
    connect(ui.Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
}

void TForm3::Button1Click()
{
    hide();
}

void TForm3::setVisible(bool visible)
{
    if (visible && !placed_) {
        placed_ = true;
        // 544 x 375 at 154, 149 with the frame, as the window manager tells
        // the frame before the window is mapped. Done here rather than when
        // the window is made: a native window made then is configured again
        // by events still queued from its making, which would undo the place.
        const QMargins frame = windowFrameMargins(this);
        resize(QSize(544, 375).shrunkBy(frame));
        placeFrame(this, QPoint(154, 149), frame);
    }
    QWidget::setVisible(visible);
}
