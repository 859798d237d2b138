// Totals of rubrics and the texts of measured values.
#include "journal_fixture.h"

#include <gtest/gtest.h>

// A fresh journal is unmodified and empty, its period begins and ends at the same moment, and a
// rubric added to it comes with placeholder texts and one record already pointing back at it, so
// the journal counts one record.
TEST(Journal, NewObjectsStartAsTheDialogsExpect)
{
    TKerstal j(QStringLiteral("Новый"));
    EXPECT_FALSE(j.Modified);
    EXPECT_EQ(j.Count(), 0);
    EXPECT_EQ(j.VJBegins, j.VJEnds);
    EXPECT_GT(j.VJBegins, EncodeDate(2020, 1, 1));
    TRubric *r = j.Add(std::make_unique<TRubric>(&j));
    EXPECT_EQ(r->Name, QStringLiteral("Задайте название рубрики"));
    EXPECT_EQ(r->Remarks, QStringLiteral("Вставьте здесь произвольные комментарии"));
    ASSERT_EQ(r->Count(), 1);
    EXPECT_EQ(r->Items(0)->Rubric, r);
    EXPECT_EQ(j.TotalRecords(), 1);
}

// Each leakage rubric is measured against the last mine-intake rubric above it. Index 2 takes 2000
// from "шахта 1", and (100 + 50) / 2000 gives 7.5 %. Index 5 takes 3000 from "шахта 2", and 300 /
// 3000 gives 10 %. The outer rubric's first flow, 4000, is its main fan supply. Ordinary and empty
// rubrics give 0 %, and the eight rubrics hold 10 records.
TEST(Journal, MineIntakeTotalComesFromTheLastMineIntakeRubricBefore)
{
    TKerstal j(QStringLiteral("j"));
    AddRubric(j, QStringLiteral("утечки до"), rtInnerLeakage, {{50, 0}});
    AddRubric(j, QStringLiteral("шахта 1"), rtMineIntake, {{1000, 0}, {1000, 0}});
    AddRubric(j, QStringLiteral("утечки 1"), rtInnerLeakage, {{100, 0}, {50, 0}});
    AddRubric(j, QStringLiteral("шахта 2"), rtMineIntake, {{3000, 0}});
    AddRubric(j, QStringLiteral("обычная"), rtOrdinary, {{7, 9}});
    AddRubric(j, QStringLiteral("утечки 2"), rtInnerLeakage, {{300, 0}});
    AddRubric(j, QStringLiteral("внешние"), rtOuterLeakage, {{4000, 0}, {200, 0}});
    AddRubric(j, QStringLiteral("внешние без записей"), rtOuterLeakage);

    EXPECT_EQ(j.MineIntakeTotal(0), 0);
    EXPECT_EQ(j.LeakagePercent(0), 0); // before any mine intake
    EXPECT_EQ(j.MineIntakeTotal(2), 2000);
    EXPECT_DOUBLE_EQ(j.LeakagePercent(2), 7.5);
    EXPECT_EQ(j.MineIntakeTotal(5), 3000);
    EXPECT_DOUBLE_EQ(j.LeakagePercent(5), 10);
    EXPECT_EQ(j.Items(6)->MainFanSupply(), 4000);
    EXPECT_DOUBLE_EQ(j.LeakagePercent(6), 105);
    EXPECT_EQ(j.LeakagePercent(7), 0);
    EXPECT_EQ(j.LeakagePercent(4), 0);
    EXPECT_EQ(j.Items(4)->OutTotal(), 9);
    EXPECT_EQ(j.TotalRecords(), 10);
}

// Every formatter prints an empty string for a default record. With values set, halves round to
// even at each field's precision with a decimal comma: 5.25 becomes "5,2" and 0.125 becomes
// "0,12". A waternity of 1e-8 prints empty.
TEST(Journal, ValuesAtTheirEmptyConditionPrintEmpty)
{
    TBranchRecord m;
    for (const auto &format : {FormatNumber, FormatOut, FormatSec, FormatSpeed, FormatTemperature, FormatWaternity})
        EXPECT_EQ(format(m), QString());
    m = {-12, QString(), 5.25, -300, 0.125, -3.04, 1e-8};
    EXPECT_EQ(FormatNumber(m), QStringLiteral("-12"));
    EXPECT_EQ(FormatOut(m), QStringLiteral("-300"));
    EXPECT_EQ(FormatSec(m), QStringLiteral("5,2"));
    EXPECT_EQ(FormatSpeed(m), QStringLiteral("0,12"));
    EXPECT_EQ(FormatTemperature(m), QStringLiteral("-3,0"));
    EXPECT_EQ(FormatWaternity(m), QString());
    // A temperature of exactly zero prints empty too.
    m.Temperature = 0.0;
    EXPECT_EQ(FormatTemperature(m), QString());
    // The program's "not given" marker is no temperature.
    for (double marker : {-40.0, -41.5})
        EXPECT_EQ(FormatTemperature(TBranchRecord{1, QString(), 0, 0, 0, marker, 0}), QString()) << marker;
    m.Temperature = -39.9;
    EXPECT_EQ(FormatTemperature(m), QStringLiteral("-39,9"));
}

TEST(Journal, FileNameHelpers)
{
    struct Case { QString name, added, removed; };
    const Case cases[] = {
        {QStringLiteral("abc"), QStringLiteral("abc.WVJ"), QStringLiteral("abc")},
        {QStringLiteral("x.wvj"), QStringLiteral("x.wvj"), QStringLiteral("x")},
        {QStringLiteral("Журнал.Wvj"), QStringLiteral("Журнал.Wvj"), QStringLiteral("Журнал")},
        {QStringLiteral("a.WVJ.txt"), QStringLiteral("a.WVJ.txt.WVJ"), QStringLiteral("a.WVJ.txt")},
        {QString(), QStringLiteral(".WVJ"), QString()},
    };
    // The extension is matched without regard to case and only at the end. One already there is
    // kept, "a.WVJ.txt" gets another, and an empty name becomes the bare extension.
    for (const Case &c : cases) {
        EXPECT_EQ(AddFileExt(c.name, JournalExt), c.added) << c.name.toStdString();
        EXPECT_EQ(RemoveFileExt(c.name, JournalExt), c.removed) << c.name.toStdString();
    }
    EXPECT_EQ(CleanFileName(QStringLiteral("Шахта: 1*2 \\/?|<>\".тест")), QStringLiteral("Шахта_ 1_2 _______.тест"));
}
