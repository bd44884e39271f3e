#pragma once

// Measured C–V points from a CSV text: a header naming the voltage and the
// capacitance columns with their units, then one point a line.
//
//   # comments anywhere, and blank lines
//   # decimal-separator: ,          (optional, before the header)
//   Va (V);C (pF)
//   -2,5;21,3
//
// The header's field separator (tab, ";" or ",", the first of them found in
// it) is its locale hint: ";" comes with a decimal comma, as spreadsheets
// write it where the comma is the decimal separator; "," and tab with a
// full stop. A "# decimal-separator: ," or "." line before the header says
// otherwise. A column is named as "NAME (UNIT)", "NAME [UNIT]" or
// "NAME_UNIT": the voltage (V, Va, Vbias, voltage, bias) in V, the
// capacitance (C, Cp, Cs, cap, capacitance) in F, pF, nF or F/cm2; other
// columns are left alone. Fields may be quoted ("..." with "" for a quote).
// Every line that is not a comment, blank or the header is a point or an
// error with its line number: nothing is left out unsaid.

#include "common/Extended.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kav::calc {

struct CapacitanceUnit {
    const char* name; // as the header writes it: "pF", "F/cm2", ...
    const char* key;  // the capacitance's column in the output: "capacitance_pF"
    // A value in this unit in F (F/cm2: F of 1 cm2), in the extended
    // arithmetic: pF as a sweep takes them.
    Ext (*farads)(double value);
    bool perArea; // F/cm2: the capacitance of 1 cm2
};
// Every unit spelling the header may use, in the order of the help.
std::span<const CapacitanceUnit> capacitanceUnits();

struct CvPoint {
    std::size_t line;   // from 1
    double va;          // V
    double capacitance; // in the file's unit, as read
};

struct CvLineError {
    std::size_t line; // from 1; 0 for the file as a whole
    std::string text; // what is wrong, safe for a terminal
};

struct CvData {
    char fieldSeparator = ',';
    char decimalSeparator = '.';
    std::string voltageColumn; // the header's names, safe for a terminal
    std::string capacitanceColumn;
    const CapacitanceUnit* unit = nullptr; // set once the header is read
    std::size_t headerLine = 0;            // 0: no header found
    std::size_t dataLines = 0;             // lines after the header that are neither comments nor blank
    std::vector<CvPoint> points;           // in the file's order
    std::vector<CvLineError> errors;       // in the file's order
};

// Reads `text` (UTF-8, an optional byte-order mark, LF or CRLF line ends).
// Every data line becomes a point or an error; a header without a usable
// voltage and capacitance column is an error of its line, and then no data
// line is read.
CvData readCvData(std::string_view text);

} // namespace kav::calc
