#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Caption of the default error dialog: the program file's name without
// directory and extension, all but its first character in lower case.
QString applicationTitleText();
// Caption of the math library's error box: the program file's name.
QString programFileNameText();

// Every message box and file dialog of the program goes through this
// interface, so tests can record them (and preset the answers) instead of
// blocking in them.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // The default error dialog: `text` is already final (full stop added),
    // caption is the application title, stop icon, OK, application-modal.
    virtual void showError(const QString& text, const QString& caption) = 0;
    // The math library's box ("sqrt: DOMAIN error"): caption is the program
    // file's name, stop icon, OK, application-modal, no owner.
    virtual void showMathError(const QString& text, const QString& caption) = 0;
    // "プログラム上計算できません", caption "注意", OK, no icon, window-modal
    // to `owner`.
    virtual void showCannotCompute(QWidget* owner) = 0;
    // A file dialog for a file to write, window-modal to `owner`: `filters`
    // as "PNG 画像 (*.png)", the first chosen at start; a name typed without
    // an extension gets the chosen filter's. Returns the path, or an empty
    // text when the user cancels; `chosen` (if given) receives the index of
    // the filter chosen when the dialog was accepted.
    virtual QString askSaveFileName(QWidget* owner, const QString& caption, const QStringList& filters,
                                    int* chosen = nullptr)
        = 0;

    // The program-wide instance: real message boxes unless a test installed
    // its own. Passing nullptr restores the real boxes.
    static Dialogs& instance();
    static void setInstance(Dialogs* dialogs);
};
