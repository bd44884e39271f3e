// The recording canvas: what it keeps, copies of it, and that recording a
// Run's drawing allocates nothing once its storage is there.

#include "common/RecordingCanvas.h"
#include "common/RecordingHost.h"
#include "pn/PnRun.h"
#include "tests/StrokeScript.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

namespace {
std::atomic<long> g_allocations{0};
}

// Every allocation of this test program is counted.
void* operator new(std::size_t size)
{
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

using namespace kav;

namespace {

const std::string kLong(40, 'x'); // longer than any short-string buffer

void drawSome(Canvas& c)
{
    c.setPenColor(colors::Aqua);
    c.setPenStyle(PenStyle::DashDot);
    c.line(1, 2, 3, 4);
    c.textOut(5, 6, "ΦＳ＞ΦＭ");
    c.textOut(7, 8, kLong);
    c.textOut(9, 10, "");
    c.rectangle(0, 0, 700, 700);
    c.moveTo(11, 12);
}

const std::vector<std::string> kDrawn = {
    "color 0,255,255", "style dashdot",    "line 1,2 3,4", "text 5,6 ΦＳ＞ΦＭ", "text 7,8 " + std::string(40, 'x'),
    "text 9,10 ",      "rect 0,0 700,700", "move 11,12",
};

TEST(recording_canvas, keeps_copies_of_borrowed_texts)
{
    RecordingCanvas c;
    drawSome(c);
    EXPECT_EQ(strokeScript(c), kDrawn);
    ASSERT_EQ(c.ops().size(), 9u);
    EXPECT_EQ(c.ops()[4].kind, DrawOp::Kind::TextOut);
    EXPECT_EQ(c.ops()[4].text, "ΦＳ＞ΦＭ");
}

TEST(recording_canvas, texts_survive_growth_copies_and_moves)
{
    RecordingCanvas c;
    for (int i = 0; i < 500; ++i) // the text store grows several times
        c.textOut(i, i, std::to_string(i * 7919));
    for (int i = 0; i < 500; ++i)
        ASSERT_EQ(c.ops()[i].text, std::to_string(i * 7919));

    RecordingCanvas copy(c);
    RecordingCanvas assigned;
    assigned.textOut(0, 0, "old");
    assigned = copy;
    c.clear();
    c.textOut(0, 0, "overwrites the store of the original");
    RecordingCanvas moved(std::move(copy));
    for (int i = 0; i < 500; ++i) {
        ASSERT_EQ(assigned.ops()[i].text, std::to_string(i * 7919));
        ASSERT_EQ(moved.ops()[i].text, std::to_string(i * 7919));
    }

    // A host handed around by value keeps its drawing.
    RecordingHost h;
    h.recorder.textOut(1, 1, "Ec");
    RecordingHost other = h;
    h.recorder.clear();
    h.recorder.textOut(1, 1, "Ev");
    EXPECT_EQ(strokeScript(other.recorder), std::vector<std::string>{"text 1,1 Ec"});
}

TEST(recording_canvas, recording_again_after_clear_allocates_nothing)
{
    RecordingCanvas c;
    drawSome(c);
    c.clear();
    const long before = g_allocations;
    drawSome(c);
    EXPECT_EQ(g_allocations - before, 0);
    EXPECT_EQ(strokeScript(c), kDrawn);
}

// Passes every operation on to a recording canvas, counting the
// allocations made while the recording canvas takes it.
class CountingCanvas : public Canvas {
public:
    explicit CountingCanvas(RecordingCanvas& to) : to_(to) {}
    void setPenColor(Color color) override
    {
        measure([&] { to_.setPenColor(color); });
    }
    void setPenStyle(PenStyle style) override
    {
        measure([&] { to_.setPenStyle(style); });
    }
    void moveTo(int x, int y) override
    {
        measure([&] { to_.moveTo(x, y); });
    }
    void lineTo(int x, int y) override
    {
        measure([&] { to_.lineTo(x, y); });
    }
    void textOut(int x, int y, std::string_view text) override
    {
        measure([&] { to_.textOut(x, y, text); });
    }
    void rectangle(int x1, int y1, int x2, int y2) override
    {
        measure([&] { to_.rectangle(x1, y1, x2, y2); });
    }
    long allocations = 0;
    int operations = 0;

private:
    template <class F>
    void measure(F f)
    {
        const long before = g_allocations;
        f();
        allocations += g_allocations - before;
        ++operations;
    }
    RecordingCanvas& to_;
};

class CountingHost : public RecordingHost {
public:
    explicit CountingHost(RecordingCanvas& c) : counting(c) {}
    Canvas& canvas() override { return counting; }
    CountingCanvas counting;
};

// The drawing of a whole pn Run into a canvas that has recorded one before:
// no allocation for any of its 59 operations.
TEST(recording_canvas, a_run_draws_without_allocating)
{
    RecordingCanvas canvas;
    CountingHost host(canvas);
    host.edits = {{1, "0.1"}, {2, "11.8"}, {3, "0.6"}, {4, "1e15"}, {5, "1e18"}, {6, "0.5"}};
    PnCalculation c;
    RunPn(c, host);
    const auto first = strokeScript(canvas);
    canvas.clear();
    host.counting.allocations = 0;
    host.counting.operations = 0;
    RunPn(c, host);
    EXPECT_EQ(host.counting.operations, 59);
    EXPECT_EQ(host.counting.allocations, 0);
    EXPECT_EQ(strokeScript(canvas), first);
}

} // namespace
