#include "gui/Command.h"

#include "gui/Dialogs.h"
#include "common/Exceptions.h"
#include "common/Extended.h"
#include "common/Messages.h"

#include <QString>

#include <algorithm>
#include <exception>
#include <string>

QString errorBoxText(const std::string& message, std::size_t quotedAt, std::size_t quotedLength)
{
    const std::string shown = kav::errorDialogText(message);
    if (quotedAt >= message.size())
        return QString::fromStdString(shown);
    quotedLength = std::min(quotedLength, message.size() - quotedAt);
    const QString quoted = QString::fromUtf8(shown.data() + quotedAt, static_cast<qsizetype>(quotedLength));
    QString isolated;
    bool needed = false;
    for (const char32_t c : quoted.toUcs4()) {
        switch (QChar::direction(c)) {
        case QChar::DirR:
        case QChar::DirAL:
            needed = true;
            isolated += QString::fromUcs4(&c, 1);
            break;
        case QChar::DirLRE:
        case QChar::DirRLE:
        case QChar::DirLRO:
        case QChar::DirRLO:
        case QChar::DirPDF:
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI:
        case QChar::DirPDI:
            needed = true;
            isolated += QStringLiteral("\\u{%1}").arg(
                QString::number(static_cast<uint>(c), 16).toUpper().rightJustified(4, QLatin1Char('0')));
            break;
        default:
            isolated += QString::fromUcs4(&c, 1);
        }
    }
    if (!needed)
        return QString::fromStdString(shown);
    return QString::fromUtf8(shown.data(), static_cast<qsizetype>(quotedAt)) + QChar(0x2068) + isolated + QChar(0x2069)
           + QString::fromStdString(shown.substr(quotedAt + quotedLength));
}

void showErrorDialog(const std::string& message, std::size_t quotedAt, std::size_t quotedLength)
{
    Dialogs::instance().showError(errorBoxText(message, quotedAt, quotedLength), applicationTitleText());
}

void runCommand(const std::function<void()>& command)
{
    std::string message;
    std::size_t quotedAt = std::string::npos, quotedLength = 0;
    try {
        command();
        return;
    } catch (const kav::Exception& e) {
        message = e.message();
        quotedAt = e.quotedAt();
        quotedLength = e.quotedLength();
    } catch (const std::exception& e) {
        message = e.what();
    }
    // Out of the handler before the box runs its event loop.
    kav::fpu::resetEnvironment();
    showErrorDialog(message, quotedAt, quotedLength);
}
