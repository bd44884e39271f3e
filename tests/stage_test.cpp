// Stages of a Run (StagedHost): one fault test at the end of a stage, and on
// a fault the stage again with a test per operation. Built with -O3 like
// fpu_test: the deferred tests must survive the strongest optimisation
// (reused, hoisted, dropped or folded operations).

#include "common/Exceptions.h"
#include "common/Extended.h"
#include "common/RecordingHost.h"
#include "common/StagedHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

using namespace kav;

namespace {

struct Record {
    double a = -1, b = -1, c = -1, d = -1;
    std::int32_t px = -1;
};

double zero()
{
    return 0.0;
}

// What a host was shown: message boxes in order, then the result texts
// (Edit7 and up).
std::vector<std::string> seen(const RecordingHost& h)
{
    std::vector<std::string> out;
    for (const auto& m : h.messages)
        out.push_back(m.kind + ": " + m.text);
    for (const auto& [edit, text] : h.edits)
        if (edit >= 7)
            out.push_back("Edit" + std::to_string(edit) + " = " + text);
    return out;
}

// A stage that stores a, shows it, reports a square-root domain error,
// stores b from `bExpr`, then c, and shows c: the fault in b must leave a
// new, b, c and d old, Edit7 shown and the box shown once, Edit8 not.
template <class F>
void faultInTheMiddle(F&& bExpr, RecordingHost& h, Record& r)
{
    StagedHost host(h);
    host.stage(r, [&] {
        r.a = toDouble(Ext(1.5) * 2);
        host.showNumber(7, r.a);
        r.d = toDouble(squareRoot(-1.0, host));
        r.b = toDouble(bExpr());
        r.c = toDouble(Ext(r.a) + 1);
        host.showNumber(8, r.c);
    });
}

TEST(stage, a_fault_is_raised_where_it_happened_with_the_state_before_it)
{
    const double z = zero();
    struct Case {
        const char* name;
        std::function<Ext()> b;
        const char* message;
    };
    const Case cases[] = {
        {"division by zero", [&] { return Ext(1.0) / z; }, "0 による浮動小数点数除算"},
        {"zero by zero", [&] { return Ext(z) / z; }, "不正な浮動小数点数演算命令"},
        {"overflow on store", [&] { return Ext(1e300) * 1e300; }, "浮動小数点数のオーバーフロー"},
        {"first of two faults", [&] { return Ext(1.0) / z * z; }, "0 による浮動小数点数除算"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        RecordingHost h;
        Record r;
        try {
            faultInTheMiddle(k.b, h, r);
            ADD_FAILURE() << "no fault";
        } catch (const EMathError& e) {
            EXPECT_EQ(e.message(), k.message);
        }
        EXPECT_EQ(r.a, 3.0);
        EXPECT_TRUE(std::isnan(r.d)); // stored before the fault
        EXPECT_EQ(r.b, -1.0);
        EXPECT_EQ(r.c, -1.0);
        EXPECT_EQ(seen(h), (std::vector<std::string>{"sqrt_domain_error: sqrt: DOMAIN error", "Edit7 = 3"}));
        // The unit is clean for what comes next.
        EXPECT_FALSE(fpu::faultPending());
        EXPECT_EQ(toDouble(Ext(6.0) / 3), 2.0);
    }
}

TEST(stage, a_clean_stage_shows_what_it_held_in_order_after_its_test)
{
    RecordingHost h;
    Record r;
    StagedHost host(h);
    std::vector<std::string> duringTheStage;
    host.stage(r, [&] {
        host.showNumber(9, 0.25);
        r.a = toDouble(squareRoot(-4.0, host));
        host.showNumber(7, r.a);
        r.px = truncPx(Ext(0.6) * 100);
        duringTheStage = seen(h); // nothing yet
    });
    EXPECT_TRUE(duringTheStage.empty());
    EXPECT_EQ(h.messages.size(), 1u);
    EXPECT_EQ(seen(h),
              (std::vector<std::string>{"sqrt_domain_error: sqrt: DOMAIN error", "Edit7 = NAN", "Edit9 = 0.25"}));
    EXPECT_EQ(r.px, 59);
}

// A stored value that is overwritten in the same stage, a result never
// used and a value computed twice: the optimiser may drop or merge none of
// their faults.
TEST(stage, dropped_reused_and_overwritten_results_still_fault)
{
    const double z = zero();
    RecordingHost h;
    StagedHost host(h);
    Record r;
    EXPECT_THROW(host.stage(r,
                            [&] {
                                r.a = toDouble(Ext(2.0) / z);
                                r.a = 5;
                            }),
                 EZeroDivide);
    EXPECT_EQ(r.a, -1.0);

    EXPECT_THROW(host.stage(r,
                            [&] {
                                r.a = toDouble(Ext(1e300) * 1e300); // overflows only when stored
                                r.a = 5;
                            }),
                 EOverflow);
    EXPECT_EQ(r.a, -1.0);

    EXPECT_THROW(host.stage(r,
                            [&] {
                                const double unused = toDouble(Ext(2.0) / z);
                                (void)unused;
                                r.b = 1;
                            }),
                 EZeroDivide);
    EXPECT_EQ(r.b, -1.0);

    EXPECT_THROW(host.stage(r,
                            [&] {
                                const double unused = toDouble(Ext(1e300) * 1e300);
                                (void)unused;
                                r.b = 1;
                            }),
                 EOverflow);
    EXPECT_EQ(r.b, -1.0);

    int caught = 0;
    for (int i = 0; i < 2; ++i) {
        try {
            host.stage(r, [&] { r.c = toDouble(Ext(3.0) / z); });
        } catch (const EZeroDivide&) {
            ++caught;
        }
    }
    EXPECT_EQ(caught, 2);
}

TEST(stage, every_stage_of_a_loop_faults)
{
    RecordingHost h;
    StagedHost host(h);
    Record r;
    double numerator = 7;
    int caught = 0;
    for (int i = 0; i < 5; ++i) {
        try {
            host.stage(r, [&] {
                r.a = toDouble(Ext(numerator) / zero());
                r.px = truncPx(Ext(r.a) * 0.0); // inf * 0 would be invalid: never reached
            });
        } catch (const EZeroDivide&) {
            ++caught;
        }
    }
    EXPECT_EQ(caught, 5);
    // A NaN converted to pixels in a stage: invalid operation.
    EXPECT_THROW(host.stage(r, [&] { r.px = truncPx(Ext(std::nan("")) * 2); }), EInvalidOp);
}

// Flags left by other code before a stage are not the stage's faults.
TEST(stage, stale_flags_do_not_fault_and_nothing_is_shown_twice)
{
    {
        fpu::DeferChecks untested; // as a first pass would leave it: divide by zero pending
        volatile double nothing = 0.0;
        Ext junk = Ext(1.0) / nothing;
        (void)junk;
    }
    ASSERT_TRUE(fpu::faultPending());
    RecordingHost h;
    StagedHost host(h);
    Record r;
    host.stage(r, [&] {
        r.a = toDouble(Ext(1.0) / 4);
        host.showNumber(7, r.a);
    });
    EXPECT_EQ(r.a, 0.25);
    EXPECT_EQ(seen(h), std::vector<std::string>{"Edit7 = 0.25"});
}

// A field is read once, and never past a pending fault: a stored text
// that overflows ends the stage before the next field is read.
TEST(stage, fields_are_read_once_and_not_past_a_fault)
{
    {
        RecordingHost h;
        h.edits = {{1, "1e400"}, {2, "abc"}};
        StagedHost host(h);
        Record r;
        EXPECT_THROW(host.stage(r,
                                [&] {
                                    r.a = host.readNumber(1);
                                    r.b = host.readNumber(2);
                                }),
                     EOverflow);
        EXPECT_EQ(h.editsRead, std::vector<int>{1});
        EXPECT_EQ(r.a, -1.0);
    }
    {
        RecordingHost h;
        h.edits = {{1, "2"}, {2, "abc"}};
        StagedHost host(h);
        Record r;
        host.stage(r, [&] { host.showNumber(7, 1.0); });
        try {
            host.stage(r, [&] {
                r.a = host.readNumber(1);
                host.showNumber(8, r.a);
                r.b = host.readNumber(2);
            });
            FAIL();
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.message(), "'abc' は浮動小数点数ではありません");
        }
        EXPECT_EQ(h.editsRead, (std::vector<int>{1, 2}));
        EXPECT_EQ(r.a, 2.0);
        EXPECT_EQ(seen(h), (std::vector<std::string>{"Edit7 = 1", "Edit8 = 2"}));
    }
}

TEST(stage, stages_neither_nest_nor_draw)
{
    RecordingHost h;
    StagedHost host(h);
    Record r;
    EXPECT_THROW(host.stage(r, [&] { host.stage(r, [] {}); }), std::logic_error);
    EXPECT_THROW(host.stage(r, [&] { host.canvas(); }), std::logic_error);
    EXPECT_EQ(&host.canvas(), &h.recorder); // between stages
    EXPECT_FALSE(fpu::g_deferChecks);
}

} // namespace
