#include "FirstMapExit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstdlib>

namespace {

// Watches every event of the process for the first expose of a window: the
// window system has mapped it. The exit is queued so that the expose is
// handled first (the window is painted and flushed).
class FirstMapWatcher : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!seen_ && event->type() == QEvent::Expose && watched->isWindowType()
            && static_cast<QWindow*>(watched)->isVisible()) {
            seen_ = true;
            QTimer::singleShot(0, [] {
                std::fflush(nullptr);
                // No teardown: its cost is not start-up.
                std::_Exit(0);
            });
        }
        return false;
    }

private:
    bool seen_ = false;
};

} // namespace

void exitAtFirstMappedWindow()
{
    QCoreApplication::instance()->installEventFilter(new FirstMapWatcher);
}
