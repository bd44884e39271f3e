/*
 * Runs a command and turns a caught exception into an error dialog, resetting the floating-point
 * environment in between. The message is copied into a local string because the exception object
 * does not outlive its handler.
 */
#include "gui/Command.h"

#include "gui/Dialogs.h"
#include "common/Exceptions.h"
#include "common/Extended.h"
#include "common/Messages.h"

#include <QString>

#include <exception>
#include <string>

void showErrorDialog(const std::string& message)
{
    const std::string text = kav::errorDialogText(message);
    Dialogs::instance().showError(QString::fromStdString(text), applicationTitleText());
}

void runCommand(const std::function<void()>& command)
{
    std::string message;
    try {
        command();
        return;
    } catch (const kav::Exception& e) {
        message = e.message();
    } catch (const std::exception& e) {
        message = e.what();
    }
    // Out of the handler before the box runs its event loop.
    kav::fpu::resetEnvironment();
    showErrorDialog(message);
}
