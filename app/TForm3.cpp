#include "app/TForm3.h"

#include "app/PhraseWrapLayout.h"
#include "gui/TitleBar.h"
#include "gui/WindowLook.h"

#include <QTextDocument>

namespace {

// The memo's text in a document that wraps long lines at sensible places.
void wrapAtPhrases(QPlainTextEdit* memo)
{
    const QString text = memo->toPlainText();
    auto* document = new QTextDocument(memo);
    document->setDefaultFont(memo->font());
    document->setDocumentLayout(new PhraseWrapLayout(document));
    memo->setDocument(document);
    memo->setPlainText(text);
}

} // namespace

TForm3::TForm3(QWidget* parent) : QWidget(parent, Qt::Window)
{
    ui.setupUi(this);
    applyWindowLook(this);
    for (QPlainTextEdit* memo : {ui.Memo1, ui.Memo2, ui.Memo3})
        wrapAtPhrases(memo);
    // The scrolled area is no Tab stop: Tab goes between the shown text box
    // and OK only.
    ui.ScrollArea->setFocusPolicy(Qt::NoFocus);
    // 544 x 375 with the frame, as far as the window system tells the frame
    // before the window is first shown.
    resize(QSize(544, 375).shrunkBy(windowFrameMargins(this)));
    move(154, 149);
    connect(ui.Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
}

void TForm3::Button1Click()
{
    hide();
}
