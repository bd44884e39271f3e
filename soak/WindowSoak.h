#pragma once

#include "soak/RandomTexts.h"
#include "gui/RecordingDialogs.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class QWidget;

// Drives the program's two analysis windows as a user would, through their
// controls found by object name (Edit<n>, Button<n>, RadioButton<n>), with
// the message boxes recorded instead of shown. Every Run is repeated by the
// core Run on a RecordingHost holding the same texts, and every field and
// every message box of the window is compared with it.
class WindowSoak {
public:
    struct Counts {
        long runs = 0;
        long pnRuns = 0, nRuns = 0, pRuns = 0;
        long computed = 0, refused = 0, failed = 0;
        long sqrtBoxes = 0;
        long clears = 0, switches = 0, legendToggles = 0;
        long mismatches = 0;
        std::map<std::string, long> errors; // by message
    };

    // Installs the recording boxes; the program's windows must exist.
    WindowSoak(std::uint64_t seed, char separator);
    ~WindowSoak();
    WindowSoak(const WindowSoak&) = delete;
    WindowSoak& operator=(const WindowSoak&) = delete;

    // One step: a Run in the window shown (after changing some of its texts),
    // now and then a Clear, a legend toggle or a switch to the other window.
    void step();

    // A Run with these exact input texts (object name -> text) in Form1 or,
    // for the Schottky window, with the type button `typeButton` checked.
    void runWith(bool pnWindow, const char* typeButton, const std::map<std::string, std::string>& inputs);

    const Counts& counts() const { return counts_; }
    // The first mismatches, described.
    const std::vector<std::string>& reports() const { return reports_; }

private:
    QWidget* shownWindow() const;
    void randomRun(QWidget* form, bool pn);
    void run(QWidget* form, bool pn);
    void clear(QWidget* form, bool pn);
    void click(QWidget* form, const char* button);
    void mismatch(const std::string& what);

    RandomTexts texts_;
    RecordingDialogs dialogs_;
    Counts counts_;
    std::vector<std::string> reports_;
};
