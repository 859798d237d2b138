/*
 * Builds the bound rules for typed branch and node values, tests a number against a rule and words
 * its bounds for messages. Real and Whole make the rules, while WithinRule and RuleExpectation
 * read the same fields. A rule's included or excluded ends therefore decide both the test and its
 * wording.
 */
#include "scheme/value_rules.h"

#include "model/network.h"
#include "platform/prompt.h"

#include <QtCore/QStringList>

#include <limits>

namespace {

TValueRule Real(std::optional<double> min, bool minIncluded, std::optional<double> max, bool maxIncluded)
{
    return {false, min, minIncluded, max, maxIncluded};
}

TValueRule Whole(int min, int max) { return {true, min, true, max, true}; }

// 0 or more and less than the limit: the fixed, short-circuit and measured values.
TValueRule BelowLimit() { return Real(0.0, true, BranchValueLimit, false); }

// Ten significant digits without trailing zeros, so 9999 reads as 9999 and -2500 as -2500.
QString Number(double v) { return QString::number(v, 'g', 10); }

} // namespace

TValueRule BranchValueRule(TBranchValue value)
{
    constexpr int Int16Max = std::numeric_limits<std::int16_t>::max();
    switch (value) {
    case TBranchValue::R: return Real(0.0, false, BranchValueLimit, false);
    // The length and the people are 16-bit numbers in the tables and the file.
    case TBranchValue::Length: return Whole(0, Int16Max);
    case TBranchValue::People: return Whole(0, Int16Max);
    case TBranchValue::Area:
    case TBranchValue::Height: return Real(0.0, true, std::nullopt, true);
    case TBranchValue::AuxDepression: return Real(-BranchValueLimit, false, BranchValueLimit, false);
    case TBranchValue::Temperature: return Real(-10.0, true, 40.0, true);
    case TBranchValue::Angle: return Real(-90.0, true, 90.0, true);
    case TBranchValue::PLAPosition: return Whole(0, MaxItems);
    case TBranchValue::FixedDepression:
    case TBranchValue::RequiredFlow:
    case TBranchValue::ShortCircuitR:
    case TBranchValue::NormativeFlow:
    case TBranchValue::MeasuredFlow:
    case TBranchValue::MeasuredDepression: return BelowLimit();
    }
    // A value outside the enum gets the default rule: not integer and no bounds, so every number
    // passes.
    return {};
}

TValueRule NodeAltitudeRule() { return Real(-2500.0, true, 2000.0, true); }

bool WithinRule(const TValueRule &rule, double value)
{
    // An excluded end fails on equality: for R, both 0 and 9999 are refused, while 0.001 passes.
    if (rule.Min && (value < *rule.Min || (!rule.MinIncluded && value == *rule.Min)))
        return false;
    if (rule.Max && (value > *rule.Max || (!rule.MaxIncluded && value == *rule.Max)))
        return false;
    return true;
}

QString RuleExpectation(const TValueRule &rule)
{
    const QString what = rule.Integer ? QStringLiteral("целое число") : QStringLiteral("число");
    // When both ends are present and included, the range form is used; Temperature, for example,
    // reads as "число от -10 до 40".
    if (rule.Min && rule.Max && rule.MinIncluded && rule.MaxIncluded)
        return QStringLiteral("%1 от %2 до %3").arg(what, Number(*rule.Min), Number(*rule.Max));
    QStringList bounds;
    if (rule.Min)
        bounds << (rule.MinIncluded ? QStringLiteral("не меньше %1") : QStringLiteral("больше %1")).arg(Number(*rule.Min));
    if (rule.Max)
        bounds << (rule.MaxIncluded ? QStringLiteral("не больше %1") : QStringLiteral("меньше %1")).arg(Number(*rule.Max));
    // Otherwise each present end is worded on its own: R gives "число больше 0 и меньше 9999", and
    // Height gives only "число не меньше 0".
    return what + u' ' + bounds.join(QStringLiteral(" и "));
}

QString RuleRefusal(const QString &field, const TValueRule &rule)
{
    return QStringLiteral("Недопустимое значение в поле \"%1\": ожидается %2.").arg(field, RuleExpectation(rule));
}

QString FixedPairText()
{
    return LookupText(QStringLiteral("Недопустимы у ветви одновременно фиксированные депрессия и расход."));
}
