#pragma once

// What the web page's module offers: the tool's batch line, a Run with the
// order of its steps, a voltage sweep with its fit and CSV, and the diode
// kinds' descriptors, each as UTF-8 JSON (or CSV) text. The C entries below
// are the module's exports; the page's JavaScript (site/kavrelon.js) wraps
// them. Every answer lives in one buffer of this module, valid until the
// next call.

#include <cstddef>
#include <string_view>

namespace kav::web {

// The answer `kavrelon-calc batch` gives to `line`, without its newline.
std::string_view batchAnswer(std::string_view line);

// A Run of the batch request on `line` with `separator` as the decimal
// separator of entry and display (a full stop is accepted as well): the
// batch answer with one more member, "steps": [["result", key, strokes] |
// ["message", index, strokes], ...] in the order the Run made them, where
// `strokes` is how many strokes of "drawing" had been drawn by then. A line
// that is no valid request gets the batch's invalid_request answer.
std::string_view runAnswer(std::string_view line, char separator);

// The last Run of runAnswer as `kavrelon-calc pn|schottky --format csv`
// writes it (its texts as that Run wrote them); empty before the first Run
// or after a line that was no valid request.
std::string_view lastRunCsv();

// A voltage sweep of the batch request on `line`, its applied voltage
// replaced by the range FROM:TO:STEP, with a fit over `fitRange` (A:B, or
// "" for Va <= 0) when `fit` is set: the object `kavrelon-calc sweep
// --format json` writes. A range or request that is not valid gets
// {"status": "invalid_request", "error": "..."}. The sweep is kept for
// lastSweepCsv.
std::string_view sweepAnswer(std::string_view line, std::string_view range, bool fit, std::string_view fitRange,
                             char separator);
// The last sweep as `kavrelon-calc sweep --format csv` writes it (the rows),
// and its fit as `--fit-out FILE` writes it in CSV (a header row and one
// row); empty before the first sweep, after one that was not valid, and the
// fit's for a sweep without one.
std::string_view lastSweepCsv();
std::string_view lastFitCsv();

// The diffusion potential from the doping and the temperature for the batch
// request on `line` (its densities), with the options of `kavrelon-calc vbi`
// as a JSON object of texts: {"material": "si", "temperature": "300",
// "ni_model": "neamen", "barrier": "0.8", "work_function": "4.7"}, each left
// out for its default. The object `vbi --format json` writes (without its
// newline); {"status": "invalid_request", "error"} for a request or options
// that are not valid; {"status": "error", "key", "error"} where it cannot be
// computed.
std::string_view vbiAnswer(std::string_view line, std::string_view options, char separator);

// The charge density, field, potential and band edges across the layers of
// the Run of `line`: the object `kavrelon-calc profile --format json` writes
// (without its newline), the options as for vbiAnswer and "from_doping":
// "true" for --vbi-from-doping, "points" and "range" (nm, A:B) as --points
// and --range take them. A Run that is not computed answers as runAnswer
// does (status "rejected" or "error"); options that are not valid or a
// computation that cannot be made as vbiAnswer.
std::string_view profileAnswer(std::string_view line, std::string_view options, char separator);

// The materials the options name: [{"name", "label", "eps_r", "ni_models":
// [{"name", "ni300", "source"}]}], the default nᵢ model first.
std::string_view materialsJson();

// [{"name", "title", "types": [{"name", "label", "radio"}], "inputs":
// [{"name", "edit", "default", "unit", "meaning", "role", "type"}],
// "results": [{"key", "edit", "label", "unit", "role"}], "pixels": [names]}]
std::string_view kindsJson();

// The program's version, as --version prints it.
std::string_view version();

} // namespace kav::web

// The module's exports: each answer is a pointer to its UTF-8 bytes, whose
// count kavrelon_answer_size gives; `line` and the other texts are UTF-8 of
// the given size (no terminating zero needed).
extern "C" {
const char* kavrelon_batch(const char* line, std::size_t size);
const char* kavrelon_run(const char* line, std::size_t size, int separator);
const char* kavrelon_run_csv();
const char* kavrelon_sweep(const char* line, std::size_t size, const char* range, std::size_t rangeSize, int fit,
                           const char* fitRange, std::size_t fitRangeSize, int separator);
const char* kavrelon_sweep_csv();
const char* kavrelon_fit_csv();
const char* kavrelon_vbi(const char* line, std::size_t size, const char* options, std::size_t optionsSize,
                         int separator);
const char* kavrelon_profile(const char* line, std::size_t size, const char* options, std::size_t optionsSize,
                             int separator);
const char* kavrelon_materials();
const char* kavrelon_kinds();
const char* kavrelon_version();
std::size_t kavrelon_answer_size();
}
