#pragma once

#include "gui/BuiltInPotentialDialog.h"
#include "gui/ProfileWindow.h"

#include <QColor>
#include <QMainWindow>
#include <QPoint>

#include <functional>
#include <memory>
#include <span>
#include <utility>
#include <vector>

class QAbstractButton;
class QAction;
class QCloseEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QtCanvas;
struct PictureCaption;
class WindowRunHost;

// `text` with its decimal separator, a full stop or the locale's, written as
// the result fields write it, if it can be a number; otherwise unchanged.
// Example, with a decimal comma: "0.1" -> "0,1"; "1e15" and "abc" unchanged.
QString withDecimalSeparator(const QString& text);

// The pages of the notes window that the Help menu opens.
enum class NotesPage { Usage, History, Terms };

// What the pn-junction window and the Schottky window have in common: a
// fixed client area below the main menu that is also the drawing surface
// (kept in an image), the window font and icon, a title bar without
// buttons, the Run host, the legend panel with its Details and show-legend
// buttons, and the commands they share with the program: the diode-type
// switch, Exit, About and the notes pages. Those are announced as signals;
// the program that assembles the windows connects them.
//
// Every click handler runs through the command wrapper (runCommand): an
// exception ends the command and reaches the default error dialog.
//
// The diagram area (the client area where no control lies) has a context
// menu, DiagramMenu: "図を保存..." saves the diagram as PNG or SVG (the
// whole drawing since Clear, trimmed to it, with or without a caption of
// the inputs and a colour key; or the kept image as the window shows it),
// "結果をコピー" puts the inputs and results on the clipboard, and
// "電界・電位分布..." opens the profile window of the last computed Run.
class AnalysisWindow : public QMainWindow {
    Q_OBJECT

public:
    ~AnalysisWindow() override;

    // The client area's drawing surface.
    QtCanvas& canvas() { return *canvas_; }

    // Shown for the first time: the labels are first fitted to their texts
    // and the frame is put at the window's place.
    void setVisible(bool visible) override;

    void Button3Click(); // Details: hides the legend
    void Button5Click(); // shows the legend
    void Button4Click(); // Exit
    void Exit1Click();   // Exit
    void About1Click();
    void Tutorial1Click();    // notes window, usage page
    void N2Click();           // notes window, update history
    void N3Click();           // notes window, terms of use
    void SavePicture1Click(); // "図を保存...": the diagram into a file
    void CopyResults1Click(); // "結果をコピー": inputs and results to the clipboard
    void FieldProfile1Click(); // "電界・電位分布...": the profile window, kept up to date while open

    // What "結果をコピー" puts on the clipboard: one line per input and per
    // result field, "label<TAB>text<TAB>unit": the inputs and the type as
    // the last Run read them, with the results that Run wrote (empty where
    // it wrote none), whatever has been typed or chosen since. Without a Run
    // on record (none yet, or Clear since) the inputs as they stand and
    // empty results. Numbers show the window's decimal separator.
    QString resultsText() const;

    // The caption of a saved diagram: the window's title, the inputs as
    // "結果をコピー" has them, and the lines of the legend whose colours
    // the drawing uses, each with a short line of its colour and style.
    PictureCaption pictureCaption() const;

signals:
    void diodeTypeSwitchRequested();
    void exitRequested();
    void aboutRequested();
    void notesRequested(NotesPage page);

protected:
    // The controls both windows carry under the same names.
    struct SharedControls {
        QAction* Exit1;
        QAction* About1;
        QAction* Tutorial1;
        QAction* N2;
        QAction* N3;
        QAbstractButton* Button3; // Details
        QAbstractButton* Button4; // Exit
        QAbstractButton* Button5; // show legend
        QWidget* legend;          // the legend panel
    };

    // Where the windows differ in their settings.
    struct Settings {
        QPoint position;   // screen position of the window
        QSize client;      // client-area size
        QColor background; // client-area colour
    };

    // One line of the copied results. The label is a QLabel, or a group box
    // whose title labels its checked radio button (the value); the value is
    // otherwise a QLineEdit. A result line has a heading (the group's own
    // label), which goes before its label; an input line has none. An input
    // the Run did not read (a density of the other type) is left out.
    // Result fields keep their whole text visible (TextFit).
    struct FieldLine {
        const QLabel* heading;
        const QWidget* label;
        const QWidget* value;
        const QLabel* unit;
    };

    explicit AnalysisWindow(QWidget* parent = nullptr);

    // Finishes the window once its controls exist: look, colours, sizes,
    // place, drawing surface, Run host and the shared commands.
    void setUpWindow(const Settings& settings, const SharedControls& controls);

    WindowRunHost& runHost() { return *host_; }

    // The lines of "結果をコピー", in order.
    void setFieldLines(std::vector<FieldLine> lines);

    // Clear: a white rectangle from (0, 0) to (extent, extent) and the result
    // fields, by edit number, emptied in the order given; no Run's results on
    // record.
    void clearDiagram(int extent, std::span<const int> results);

    // The Run button's command: `run` makes the Run; once it has ended
    // computed (results written, nothing raised) `computed` reads its layers
    // from the window's record for the profile window. A Run that wrote
    // results and then failed leaves no computed Run; a refused one keeps
    // the last.
    void runKeepingProfile(const std::function<void()>& run, const std::function<ProfileRun()>& computed);

    // The junction of the profile window, and the diffusion-potential field
    // whose context menu opens the dialog of BuiltInPotentialDialog with the
    // window's entries as `entries` gives them at each opening.
    struct Junction {
        const kav::depletion::Shape* shape;
        QLineEdit* vbiField;
        BuiltInPotentialDialog::Junction kind;
        std::function<BuiltInPotentialDialog::WindowEntries()> entries;
    };
    void setUpJunction(Junction junction);

    // A window's own button of the other diode type announces the switch.
    void announceDiodeTypeSwitch() { emit diodeTypeSwitchRequested(); }

    // Connects a button's click, or a radio button's becoming checked (by
    // the user or the program), to a handler of the window, run as a command.
    template <class Window>
    void onClick(QAbstractButton* button, void (Window::*handler)());
    template <class Window>
    void onChecked(QRadioButton* button, void (Window::*handler)());

    // A close request (from the window manager: there is no close box) runs
    // the window's Exit command.
    void closeEvent(QCloseEvent* event) override;

    // Keeps the fields showing their first character when focus arrives;
    // opens the context menu on the diagram area.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // One line of "結果をコピー": label, text and unit as shown.
    struct FieldText {
        QString label, value, unit;
        bool result;
    };
    std::vector<FieldText> fieldTexts() const;

    void connectClicked(QAbstractButton* button, std::function<void()> handler);
    void connectChecked(QRadioButton* button, std::function<void()> handler);
    void connectTriggered(QAction* action, std::function<void()> handler);

    QtCanvas* canvas_ = nullptr;
    std::unique_ptr<WindowRunHost> host_;
    QWidget* legend_ = nullptr;
    QAbstractButton* details_ = nullptr;
    QAbstractButton* showLegend_ = nullptr;
    bool labelsFitted_ = false;
    QPoint position_;
    QMenu* diagramMenu_ = nullptr;
    std::vector<FieldLine> fieldLines_;

    void keepProfile(std::unique_ptr<ProfileRun> run);
    Junction junction_{};
    std::unique_ptr<ProfileRun> profileRun_; // the last computed Run's; none without one
    ProfileWindow* profileWindow_ = nullptr;
    BuiltInPotentialDialog* builtInDialog_ = nullptr;
};

template <class Window>
void AnalysisWindow::onClick(QAbstractButton* button, void (Window::*handler)())
{
    Window* window = static_cast<Window*>(this);
    connectClicked(button, [window, handler] { (window->*handler)(); });
}

template <class Window>
void AnalysisWindow::onChecked(QRadioButton* button, void (Window::*handler)())
{
    Window* window = static_cast<Window*>(this);
    connectChecked(button, [window, handler] { (window->*handler)(); });
}
