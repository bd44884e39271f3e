#include "gui/TitleBar.h"

#include "gui/CaptionBar.h"

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

// Motif window-manager hints (_MOTIF_WM_HINTS), as window managers read them.
constexpr std::uint32_t kHintFunctions = 1u << 0;
constexpr std::uint32_t kHintDecorations = 1u << 1;
constexpr std::uint32_t kFuncMove = 1u << 2;
constexpr std::uint32_t kFuncClose = 1u << 5;
constexpr std::uint32_t kDecorBorder = 1u << 1;

struct MotifHints {
    std::uint32_t flags, functions, decorations;
    std::int32_t inputMode;
    std::uint32_t status;
};

// The functions the window offers; of the decorations only the border, as
// the program draws the title bar itself.
MotifHints motifHints(TitleBarButtons buttons)
{
    switch (buttons) {
    case TitleBarButtons::CloseOnly:
        return {kHintFunctions | kHintDecorations, kFuncMove | kFuncClose, kDecorBorder, 0, 0};
    case TitleBarButtons::None:
        break;
    }
    return {kHintFunctions | kHintDecorations, kFuncMove, kDecorBorder, 0, 0};
}

xcb_connection_t* x11Connection()
{
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

void writeMotifHints(QWidget* window, TitleBarButtons buttons)
{
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return;
    const xcb_atom_t property = atom(connection, "_MOTIF_WM_HINTS");
    const MotifHints hints = motifHints(buttons);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->winId()), property,
                        property, 32, 5, &hints);
    xcb_flush(connection);
}

// Writes the hints after Qt has written its own: Qt sets them while it makes
// the native window, and the window manager reads them when the window is
// mapped, which follows the widget's Show event.
class MotifHintsWriter : public QObject {
public:
    MotifHintsWriter(QWidget* window, TitleBarButtons buttons) : QObject(window), buttons_(buttons)
    {
        window->installEventFilter(this);
        if (window->testAttribute(Qt::WA_WState_Created))
            writeMotifHints(window, buttons_);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::WinIdChange)
            writeMotifHints(static_cast<QWidget*>(watched), buttons_);
        return false;
    }

private:
    TitleBarButtons buttons_;
};

// The frame extents the window manager has put on `window`, if any.
bool readFrameExtents(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t extents, QMargins& margins)
{
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr);
    bool found = false;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == 16) {
        const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        // left, right, top, bottom
        margins = QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
        found = true;
    }
    std::free(reply);
    return found;
}

// Whether the window manager says it answers a frame-extents request.
bool supportsFrameExtentsRequest(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t request)
{
    const xcb_atom_t supported = atom(connection, "_NET_SUPPORTED");
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, supported, XCB_ATOM_ATOM, 0, 4096), nullptr);
    bool found = false;
    if (reply && reply->format == 32) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        const int count = xcb_get_property_value_length(reply) / 4;
        for (int i = 0; i < count && !found; ++i)
            found = atoms[i] == request;
    }
    std::free(reply);
    return found;
}

QMargins askWindowManager(QWidget* widget, xcb_connection_t* connection)
{
    const auto window = static_cast<xcb_window_t>(widget->winId());
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_atom_t request = atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = atom(connection, "_NET_FRAME_EXTENTS");
    QMargins margins;
    if (!screen || !supportsFrameExtentsRequest(connection, screen->root, request))
        return margins;
    if (readFrameExtents(connection, window, extents, margins))
        return margins;

    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = request;
    xcb_send_event(connection, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
    // The answer is a property the window manager writes on the unmapped
    // window; it comes within a few round trips.
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (readFrameExtents(connection, window, extents, margins))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return margins;
}

} // namespace

void setTitleBarButtons(QWidget* window, TitleBarButtons buttons)
{
    switch (buttons) {
    case TitleBarButtons::None:
        // Minimise and maximise would bring a window menu and its close box
        // with them in Qt: a title alone.
        window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        break;
    case TitleBarButtons::CloseOnly:
        window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        break;
    }
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb"))
        new MotifHintsWriter(window, buttons);
    else if (platform != QLatin1String("offscreen"))
        // Where the platform draws title bars itself (Wayland), none but
        // the program's own.
        window->setWindowFlag(Qt::FramelessWindowHint);
    new CaptionBar(window, buttons == TitleBarButtons::CloseOnly);
    // A layout of the window lays its contents out below the bar.
    QMargins margins = window->contentsMargins();
    margins.setTop(margins.top() + CaptionBar::kHeight);
    window->setContentsMargins(margins);
}

int titleBarHeight()
{
    return CaptionBar::kHeight;
}

QMargins windowFrameMargins(QWidget* window)
{
    window->winId(); // makes the native window
    const QMargins known = window->windowHandle()->frameMargins();
    if (!known.isNull())
        return known;
    xcb_connection_t* connection = x11Connection();
    if (!connection || QGuiApplication::platformName() != QLatin1String("xcb"))
        return known;
    QMargins margins = askWindowManager(window, connection);
    // A window with the program's own title bar gets a border alone, as wide
    // at the top as at the bottom; some window managers answer before the
    // window is mapped as if they were to draw their title bar too.
    if (window->findChild<CaptionBar*>(QString(), Qt::FindDirectChildrenOnly))
        margins.setTop(margins.bottom());
    return margins;
}

void placeFrame(QWidget* window, QPoint topLeft, QMargins margins)
{
    // Once the platform knows the frame, a move places the frame; before,
    // it places the client area.
    if (!window->windowHandle() || window->windowHandle()->frameMargins().isNull())
        topLeft += QPoint(margins.left(), margins.top());
    window->move(topLeft);
}
