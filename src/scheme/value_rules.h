#pragma once
// What a branch or node value may be when the user types it, in a table or
// in a dialog: one rule per value, so that the windows never disagree about
// a value. An additional depression may be negative (a fan drawn against its
// air drives it from the end to the start), with the same bound on its size
// as a positive one.
#include <QtCore/QString>

#include <optional>

enum class TBranchValue {
    R, Length, Area, AuxDepression, Temperature, Height, Angle, PLAPosition,
    FixedDepression, RequiredFlow, ShortCircuitR, NormativeFlow, MeasuredFlow, MeasuredDepression, People
};

struct TValueRule
{
    bool Integer = false;
    std::optional<double> Min;  // nothing: no lower bound
    bool MinIncluded = true;
    std::optional<double> Max;
    bool MaxIncluded = true;
};

TValueRule BranchValueRule(TBranchValue value);
// A node's altitude, m.
TValueRule NodeAltitudeRule();

// The number lies within the rule's bounds (an integer rule's number is
// taken as read).
bool WithinRule(const TValueRule &rule, double value);

// What the rule expects, in the user's words ("число больше 0 и меньше 9999").
QString RuleExpectation(const TValueRule &rule);
// A dialog's refusal of a typed value: the field's caption and what it expects.
QString RuleRefusal(const QString &field, const TValueRule &rule);

// Resistances, depressions and flows typed stay below this in size.
inline constexpr double BranchValueLimit = 9999;
// Above this a fixed depression and a fixed flow are both given, which a
// branch may not have.
inline constexpr double FixedPairThreshold = 0.00001;
QString FixedPairText();
