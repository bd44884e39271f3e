#pragma once

#include "common/RunHost.h"

class QWidget;
class QtCanvas;

// What a Run needs of an analysis window, read from its controls by object
// name: "Edit<n>" (QLineEdit) and "RadioButton<n>" (QRadioButton). Message
// boxes go through Dialogs; the canvas is the window's QtCanvas.
class WindowRunHost : public kav::RunHost {
public:
    WindowRunHost(QWidget* window, QtCanvas& canvas);

    std::string editText(int edit) const override;
    void setEditText(int edit, const std::string& text) override;
    bool isRadioChecked(int radio) const override;
    void showCannotComputeMessage() override;
    void showMathError(const std::string& text) override;
    kav::Canvas& canvas() override;

private:
    QWidget* window_;
    QtCanvas& canvas_;
};
