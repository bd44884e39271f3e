#pragma once

#include "common/RunHost.h"

#include <QMap>
#include <QString>

class QWidget;
class QtCanvas;

// What a Run needs of an analysis window, read from its controls by object
// name: "Edit<n>" (QLineEdit) and "RadioButton<n>" (QRadioButton). Message
// boxes go through Dialogs; the canvas is the window's QtCanvas.
//
// It also keeps what the last Run that wrote a result read and wrote, so
// that the results can be copied with the inputs and the type they came
// from, whatever has been typed or chosen since.
class WindowRunHost : public kav::RunHost {
public:
    // The texts a Run read (inputs, by edit number), the radio buttons it
    // asked about, and the result texts it wrote.
    struct Record {
        QMap<int, QString> inputs;
        QMap<int, bool> radios;
        QMap<int, QString> results;
    };

    WindowRunHost(QWidget* window, QtCanvas& canvas);

    // A Run starts: what it reads is held aside, and becomes the record
    // when it writes its first result. A Run that writes none (refused, or
    // failed before its first result) leaves the record as it was.
    void beginRun();
    // The results are gone (Clear): no record.
    void forgetRun();
    // Whether the Run since beginRun has written a result.
    bool runWroteResults() const { return committed_; }
    // The last Run's record, or nullptr.
    const Record* lastRun() const { return hasRecord_ ? &record_ : nullptr; }

    std::string editText(int edit) const override;
    void setEditText(int edit, const std::string& text) override;
    bool isRadioChecked(int radio) const override;
    void showCannotComputeMessage() override;
    void showMathError(const std::string& text) override;
    kav::Canvas& canvas() override;

private:
    QWidget* window_;
    QtCanvas& canvas_;
    mutable Record pending_; // of the running Run, before its first result
    mutable Record record_;
    bool hasRecord_ = false;
    bool committed_ = false; // the running Run has written a result
};
