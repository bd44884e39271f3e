#pragma once

// The options of the diffusion potential from the doping and of the
// profiles, as rows for the subcommand table (CalcCommandLine.cpp), and the
// checks of a command line that uses them.

#include "tools/CalcCommandLine.h"

#include <array>
#include <span>
#include <string>

namespace kav::calc {

// The kinds whose diffusion potential can come from the doping (pn,
// schottky), and from a metal contact's barrier (schottky).
extern const OptionScope kDopingScope, kBarrierScope;

extern const Option kVbiFromDopingOption; // --vbi-from-doping
// The semiconductor: --material, --temperature, --ni-model, --barrier,
// --work-function, --affinity, --eg0, --alpha, --beta, --nc300, --nv300.
extern const Option kMaterialOption, kTemperatureOption, kNiModelOption, kBarrierOption, kWorkFunctionOption,
    kAffinityOption, kEg0Option, kAlphaOption, kBetaOption, kNcOption, kNvOption;
extern const Option kPointsOption, kRangeOption; // profile

// The options that describe the semiconductor, in the order of the help.
inline constexpr std::array<const Option*, 11> kSemiconductorOptions{
    &kMaterialOption,     &kTemperatureOption, &kNiModelOption, &kBarrierOption,
    &kWorkFunctionOption, &kAffinityOption,    &kEg0Option,     &kAlphaOption,
    &kBetaOption,         &kNcOption,          &kNvOption};

// The help's paragraphs: a Run's depletion quantities, and its
// --vbi-from-doping.
std::string depletionHelp();
std::string runBuiltInHelp();

// After the options of a Run are read: a usage error's text, or empty.
// `args` are the Run's arguments after its kind.
std::string runPhysicsError(const CommandLine& cl, std::span<const std::string> args);
// The same for vbi, which reads only the densities of the kind's inputs.
std::string vbiPhysicsError(const CommandLine& cl, std::span<const std::string> args);
// The same for profile.
std::string profilePhysicsError(const CommandLine& cl, std::span<const std::string> args);

} // namespace kav::calc
