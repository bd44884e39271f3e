#include "gui/Dialogs.h"

#include "common/Messages.h"
#include "common/RunHost.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QRegularExpression>

#include <algorithm>

namespace {

// A message box showing `text` exactly as given: typed field texts reach the
// error dialog, so nothing in them may be read as markup.
void showPlainBox(QMessageBox& box)
{
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

// The real boxes. Each runs its own nested event loop on the GUI thread.
class MessageBoxDialogs : public Dialogs {
public:
    void showError(const QString& text, const QString& caption) override
    {
        // No owner: modal to every window of the program.
        QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
        box.setWindowModality(Qt::ApplicationModal);
        showPlainBox(box);
    }

    void showMathError(const QString& text, const QString& caption) override
    {
        QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
        box.setWindowModality(Qt::ApplicationModal);
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
        showPlainBox(box);
    }

    void showCannotCompute(QWidget* owner) override
    {
        QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(kav::kCannotComputeCaption),
                        QString::fromUtf8(kav::kCannotComputeText), QMessageBox::Ok, owner);
        box.setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
        showPlainBox(box);
    }

    QString askSaveFileName(QWidget* owner, const QString& caption, const QStringList& filters,
                            int* chosen = nullptr) override
    {
        QFileDialog dialog(owner, caption);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilters(filters);
        dialog.setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
        // The extension of the chosen filter for a name typed without one.
        const auto suffixOf = [](const QString& filter) {
            const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("\\*\\.(\\w+)")).match(filter);
            return m.hasMatch() ? m.captured(1) : QString();
        };
        dialog.setDefaultSuffix(suffixOf(filters.value(0)));
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [&dialog, suffixOf](const QString& filter) { dialog.setDefaultSuffix(suffixOf(filter)); });
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        if (chosen)
            *chosen = std::max(0, int(filters.indexOf(dialog.selectedNameFilter())));
        return dialog.selectedFiles().first();
    }
};

Dialogs* installed = nullptr;

} // namespace

QString applicationTitleText()
{
    return QString::fromStdString(kav::applicationTitle(QCoreApplication::applicationFilePath().toStdString()));
}

QString programFileNameText()
{
    return QString::fromStdString(kav::programFileName(QCoreApplication::applicationFilePath().toStdString()));
}

Dialogs& Dialogs::instance()
{
    static MessageBoxDialogs real;
    return installed ? *installed : real;
}

void Dialogs::setInstance(Dialogs* dialogs)
{
    installed = dialogs;
}
