/*
 * Draws a title strip along the top edge of a window and turns left-button drags on it into window
 * moves. An event filter on the window calls followWindow, which refits the strip and repaints it
 * from the window's current title, font and activation state. A drag passes from press to move to
 * release through shared state: the press records its screen position and its offset in the frame,
 * and later moves place the window from these.
 */
#include "gui/CaptionBar.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QToolButton>
#include <QWindow>

namespace {

constexpr int kTextIndent = 4;
constexpr int kBoxMargin = 2;

} // namespace

CaptionBar::CaptionBar(QWidget* window, bool closeBox) : QWidget(window), window_(window)
{
    setObjectName(QStringLiteral("CaptionBar"));
    // paintEvent fills the whole rectangle, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (closeBox) {
        close_ = new QToolButton(this);
        close_->setObjectName(QStringLiteral("CloseBox"));
        close_->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton, nullptr, this));
        close_->setAutoRaise(false);
        close_->setFocusPolicy(Qt::NoFocus);
        // With a bar height of 18 and a margin of 2 the side is 14, giving a 16 by 14 box with a
        // 10 by 10 icon.
        const int side = kHeight - 2 * kBoxMargin;
        close_->setFixedSize(side + 2, side);
        close_->setIconSize(QSize(side - 4, side - 4));
        connect(close_, &QToolButton::clicked, window_, &QWidget::close);
    }
    window_->installEventFilter(this);
    followWindow();
}

void CaptionBar::followWindow()
{
    setGeometry(0, 0, window_->width(), kHeight);
    if (close_)
        close_->move(width() - close_->width() - kBoxMargin, kBoxMargin);
    // Siblings created after the bar would otherwise be stacked above it.
    raise();
    update();
}

bool CaptionBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_) {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::WindowTitleChange:
        case QEvent::ActivationChange:
        case QEvent::PaletteChange:
            followWindow();
            break;
        default:
            break;
        }
    }
    // The window still handles these events itself; the filter only watches them.
    return QWidget::eventFilter(watched, event);
}

void CaptionBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool active = window_->isActiveWindow();
    const QPalette& colours = palette();
    painter.fillRect(rect(), active ? colours.color(QPalette::Active, QPalette::Highlight)
                                    : colours.color(QPalette::Inactive, QPalette::Mid));
    painter.setPen(active ? colours.color(QPalette::Active, QPalette::HighlightedText)
                          : colours.color(QPalette::Inactive, QPalette::Window));
    painter.setFont(window_->font());
    QRect text = rect().adjusted(kTextIndent, 0, -kTextIndent, 0);
    // The title ends before the close box: in a bar 300 wide the box starts at 282, so the text
    // stops at 278 and is elided to fit.
    if (close_)
        text.setRight(close_->x() - kTextIndent);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     fontMetrics().elidedText(window_->windowTitle(), Qt::ElideRight, text.width()));
}

void CaptionBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    window_->activateWindow();
    pressed_ = true;
    dragging_ = false;
    press_ = event->globalPosition().toPoint();
    // Kept constant during the drag. With the frame at (100, 100) and a press at (130, 108) it is
    // (30, 8), so a mouse at (150, 120) puts the frame at (120, 112).
    grab_ = press_ - window_->frameGeometry().topLeft();
    event->accept();
}

void CaptionBar::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressed_)
        return;
    const QPoint at = event->globalPosition().toPoint();
    if (dragging_) {
        window_->move(at - grab_);
        return;
    }
    // A move, not a click. On X11 the bar moves the window itself, exactly
    // with the mouse; where a program cannot place its windows (Wayland)
    // the window manager moves it.
    if ((at - press_).manhattanLength() < QApplication::startDragDistance())
        return;
    QWindow* handle = window_->windowHandle();
    // Once the system move has started, the release may not reach the bar, so the press ends here.
    // If it cannot start, the bar moves the window itself.
    if (QGuiApplication::platformName() != QLatin1String("xcb") && handle && handle->startSystemMove()) {
        pressed_ = false;
        return;
    }
    dragging_ = true;
    window_->move(at - grab_);
}

void CaptionBar::mouseReleaseEvent(QMouseEvent*)
{
    pressed_ = false;
    dragging_ = false;
}
