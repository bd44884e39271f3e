#pragma once

#include "common/Extended.h"
#include "common/Physics.h"
#include "common/StagedHost.h"

// Steps both Runs take alike, in their stages. Each stores into the fields
// of the same name in either calculation record, in the order written.

namespace kav::steps {

// The physical constants, then the area typed in mm^2, in m^2.
template <class Record>
void constantsAndArea(Record& c, StagedHost& host, int edit)
{
    c.Eps0 = physics::kEps0;
    c.ElemCharge = physics::kElemCharge;
    c.Area = host.readNumber(edit);
    c.Area = toDouble(Ext(c.Area) * physics::kSquareMmToSquareM);
}

// A density typed in cm^-3, stored as read and then in m^-3.
template <class Record>
void density(Record& c, double Record::*field, StagedHost& host, int edit)
{
    c.*field = host.readNumber(edit);
    c.*field = toDouble(Ext(c.*field) * physics::kPerCm3ToPerM3);
}

// Eps := EpsR x Eps0.
template <class Record>
void permittivity(Record& c)
{
    c.Eps = toDouble(Ext(c.EpsR) * c.Eps0);
}

} // namespace kav::steps
