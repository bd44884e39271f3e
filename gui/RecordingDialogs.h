#pragma once

// Message boxes and file dialogs recorded instead of shown, for the window
// tests and the soak, which drive the windows without anyone to answer; the
// file dialogs answer from a list set beforehand.

#include "gui/Dialogs.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

struct RecordedBox {
    QString kind; // "error", "math", "cannot_compute", "save_file"
    QString text; // for "save_file": the filters, joined by ";;"
    QString caption;
    QWidget* owner = nullptr;
};

class RecordingDialogs : public Dialogs {
public:
    std::vector<RecordedBox> boxes;
    // The answers of the next file dialogs, in turn; a dialog with none left
    // is cancelled.
    QStringList saveFileAnswers;
    // The filter chosen in each of them, in turn: its index; the first
    // filter (as the dialog starts) when none is left.
    QList<int> saveFilterAnswers;

    void showError(const QString& text, const QString& caption) override
    {
        boxes.push_back({"error", text, caption, nullptr});
    }
    void showMathError(const QString& text, const QString& caption) override
    {
        boxes.push_back({"math", text, caption, nullptr});
    }
    void showCannotCompute(QWidget* owner) override
    {
        boxes.push_back({"cannot_compute", QString(), QString(), owner});
    }
    QString askSaveFileName(QWidget* owner, const QString& caption, const QStringList& filters,
                            int* chosen = nullptr) override
    {
        boxes.push_back({"save_file", filters.join(QStringLiteral(";;")), caption, owner});
        const int filter = saveFilterAnswers.isEmpty() ? 0 : saveFilterAnswers.takeFirst();
        if (chosen)
            *chosen = filter;
        return saveFileAnswers.isEmpty() ? QString() : saveFileAnswers.takeFirst();
    }
};
