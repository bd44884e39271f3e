#include "common/Exceptions.h"
#include "common/RecordingHost.h"
#include "pn/PnCalculation.h"

#include <gtest/gtest.h>

using namespace kav;

namespace {

RecordingHost pnHost(std::string area = "0.1", std::string epsr = "11.8", std::string vbi = "0.6",
                     std::string nd = "1e15", std::string na = "1e18", std::string va = "0.5")
{
    RecordingHost h;
    h.edits = {{1, area}, {2, epsr}, {3, vbi}, {4, nd}, {5, na}, {6, va}};
    return h;
}

} // namespace

TEST(pn_run, default_inputs_give_worked_example)
{
    RecordingHost h = pnHost();
    PnCalculation c;
    RunPn(c, h);
    EXPECT_EQ(h.text(7), "885.089458649652");
    EXPECT_EQ(h.text(10), "0.884205253396256");
    EXPECT_EQ(h.text(11), "884.205253396256");
    EXPECT_EQ(h.text(8), "361.336258401306");
    EXPECT_EQ(h.text(9), "28.9141201777669");
    EXPECT_EQ(h.text(12), "0.360975283118188");
    EXPECT_EQ(h.text(13), "360.975283118188");
    EXPECT_EQ(c.BendPx, 9);
    EXPECT_EQ(c.WidthPx, 36);
    EXPECT_EQ(c.BiasBendPx, 9);
    EXPECT_EQ(c.BiasWidthPx, 36);
    EXPECT_EQ(c.JunctionPx, 0);
    EXPECT_EQ(c.BiasJunctionPx, 0);
}
