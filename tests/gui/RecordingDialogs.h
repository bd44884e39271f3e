/*
 * Each override appends a RecordedBox to boxes and returns at once, so a test never waits on a
 * modal box and finds the calls in order until it clears them.
 */
#pragma once

// Message boxes recorded instead of shown, for the window tests.

#include "gui/Dialogs.h"

#include <QString>
#include <QWidget>

#include <vector>

struct RecordedBox {
    QString kind; // "error", "math", "cannot_compute"
    QString text;
    QString caption;
    // Stays null for the two kinds whose calls name no owner.
    QWidget* owner = nullptr;
};

class RecordingDialogs : public Dialogs {
public:
    std::vector<RecordedBox> boxes;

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
};
