// Refreshing measurements from the network, on tables of the test's own.
#include "journal/refresh.h"
#include "calc/solver.h"
#include "generated_network.h"
#include "journal/form2_text.h"
#include "journal_fixture.h"
#include "mirror_network.h"
#include "model/scheme_file.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>

namespace {

// Branch tables as the program hands them out (index 0 is item 1), with
// names for the branches the program counts as existing.
struct TFakeNetwork
{
    // An item counts as being in the network only when No at its index holds its own number. An
    // untouched zero, or another number as item 8 gets below, leaves that branch missing.
    std::array<std::int16_t, 5000> No{};
    std::array<double, 5000> Q{}, Temp{}, Area{}, EndTemp{};
    std::map<int, QString> Names;
    int NameCalls = 0;

    // Fills item n of every table. The name is stored only when given, and a branch without one is
    // still present, since existence rests on No.
    void Branch(int n, double q, double area, double temp, const QString &name = QString(), double endTemp = 0)
    {
        No[n - 1] = static_cast<std::int16_t>(n);
        Q[n - 1] = q;
        Area[n - 1] = area;
        Temp[n - 1] = temp;
        EndTemp[n - 1] = endTemp;
        if (!name.isEmpty())
            Names[n] = name;
    }

    // The lambdas capture this, so the fake must outlive the returned network, and tables changed
    // after View still show through it. The valid range 1..5000 matches the array size.
    TJournalNetwork View()
    {
        TJournalNetwork net;
        net.ValidItemIndex = [](int n) { return n >= 1 && n <= 5000; };
        net.GetBranchInfoBlock = [this] {
            return TJournalBranchTables{No.data(), Q.data(), Temp.data(), Area.data(), EndTemp.data()};
        };
        net.GetBranchName = [this](int n) {
            ++NameCalls;
            const auto it = Names.find(n);
            return it == Names.end() ? QString() : it->second;
        };
        return net;
    }
};

// Appends a record with the given inlet and outlet numbers. A zero number means no branch and is
// passed over without a log entry, while a negative one is looked up and reported missing.
TRubricRecord &AddRecord(TRubric &r, std::int16_t in, std::int16_t out)
{
    TRubricRecord &rec = *r.Add(std::make_unique<TRubricRecord>(&r));
    rec.InBranch.Number = in;
    rec.OutBranch.Number = out;
    return rec;
}

} // namespace

TEST(Refresh, TakesTheNetworksValuesAndRoundsFlowsHalfToEven)
{
    TFakeNetwork net;
    net.Branch(1, 0.375, 2.5, 14.5, QStringLiteral("Штрек"));
    net.Branch(2, 0.125, 0.5, -3, QStringLiteral("Лава"));
    net.Branch(5000, -0.375, 1, 20);  // no name: its end nodes are missing in the program
    TKerstal j(QStringLiteral("Ж.WVJ"));
    TRubric &r = AddRubric(j, QStringLiteral("Участок"), rtOrdinary);
    TRubricRecord &a = AddRecord(r, 1, 2);
    a.InBranch.Waternity = 85;
    a.OutBranch.Waternity = 97.5;
    a.OutBranch.CH4 = QStringLiteral("0,8");
    a.OutBranch.CO = QStringLiteral("0,0017");
    TRubricRecord &b = AddRecord(r, 5000, 0);
    b.InBranch.Name = QStringLiteral("старое имя");
    TRubricRecord &none = AddRecord(r, 0, 0);
    none.InBranch.Sec = 3;

    // The log wraps the rubric lines in a header, two rules of 33 tildes and a closing line; a
    // rubric without problems gets one OK line.
    const QStringList log = RefreshFromNetwork(j, net.View());
    EXPECT_EQ(log, (QStringList{QStringLiteral("Обновление вентжурнала \"Ж.WVJ\""), QString(33, u'~'),
                                QStringLiteral("Рубрика: \"Участок\" - OK!"), QString(33, u'~'),
                                QStringLiteral("Обновление закончено")}));
    EXPECT_TRUE(j.Modified);
    EXPECT_EQ(a.InBranch.Out, 22);
    EXPECT_EQ(a.InBranch.Sec, 2.5);
    EXPECT_DOUBLE_EQ(a.InBranch.Speed, 0.15);
    EXPECT_EQ(a.InBranch.Temperature, 14.5);
    EXPECT_EQ(a.InBranch.Name, QStringLiteral("Штрек"));
    EXPECT_EQ(a.OutBranch.Out, 8);
    EXPECT_EQ(a.OutBranch.Temperature, -3);
    EXPECT_EQ(a.OutBranch.Name, QStringLiteral("Лава"));
    EXPECT_EQ(a.InBranch.Waternity, 85);
    EXPECT_EQ(a.OutBranch.Waternity, 97.5);
    EXPECT_EQ(a.OutBranch.CH4, QStringLiteral("0,8"));
    EXPECT_EQ(a.OutBranch.CO, QStringLiteral("0,0017"));
    EXPECT_EQ(b.InBranch.Out, 22) << "drawn against its air";
    EXPECT_EQ(b.InBranch.Name, QString());
    EXPECT_EQ(none.InBranch.Sec, 3);
    // One lookup is made for each of branches 1, 2 and 5000; the record with no branches asks
    // none.
    EXPECT_EQ(net.NameCalls, 3);
}

// Each record with a problem gets one line, inlet part first; when only the outlet has one, the
// line starts with three spaces. Records without problems, like 6 to 6, are not listed. Branch
// 5001, outside the fake's item range, is reported missing.
TEST(Refresh, ReportsMissingBranchesAndZeroSectionsRecordByRecord)
{
    TFakeNetwork net;
    net.Branch(5, 1.5, 0, 10, QStringLiteral("Без сечения"));
    net.Branch(6, 1, 2, 10);
    net.No[8 - 1] = 9; // item 8 holds another number: not in the network
    TKerstal j(QStringLiteral("j"));
    TRubric &r1 = AddRubric(j, QStringLiteral("Первая"), rtOrdinary);
    TRubricRecord &mixed = AddRecord(r1, 7, 5);
    mixed.InBranch.Out = 99;
    AddRecord(r1, 6, 6);
    AddRecord(r1, 0, -3);
    AddRecord(r1, 5, 8);
    TRubric &r2 = AddRubric(j, QStringLiteral("Вторая"), rtOrdinary);
    AddRecord(r2, 5001, 0);

    const QStringList log = RefreshFromNetwork(j, net.View());
    EXPECT_EQ(log.mid(2, log.size() - 4),
              (QStringList{QStringLiteral("Рубрика: \"Первая\" - Ошибки:"),
                           QStringLiteral("Пост.: Ветвь № 7: нет в БД   Исх.: Ветвь № 5: сечение = 0"),
                           QStringLiteral("   Исх.: Ветвь № -3: нет в БД"),
                           QStringLiteral("Поступающая: Ветвь № 5: сечение = 0   Исх.: Ветвь № 8: нет в БД"),
                           QStringLiteral("Рубрика: \"Вторая\" - Ошибки:"),
                           QStringLiteral("Пост.: Ветвь № 5001: нет в БД")}));
    EXPECT_EQ(mixed.InBranch.Out, 99) << "a missing branch keeps its measurement";
    // 1.5 times 60 gives 90; with the zero section the speed is left at 0.
    EXPECT_EQ(mixed.OutBranch.Out, 90) << "a zero section still takes the flow";
    EXPECT_EQ(mixed.OutBranch.Speed, 0);
    EXPECT_EQ(mixed.OutBranch.Name, QStringLiteral("Без сечения"));
    EXPECT_TRUE(j.Modified);
}

// Modified is set only when some branch was refreshed. Neither an empty journal nor a record whose
// only branch is missing sets it.
TEST(Refresh, NothingToRefreshLeavesTheJournalUnmodified)
{
    TFakeNetwork net;
    TKerstal empty(QStringLiteral("пусто"));
    EXPECT_EQ(RefreshFromNetwork(empty, net.View()),
              (QStringList{QStringLiteral("Обновление вентжурнала \"пусто\""), QString(33, u'~'), QString(33, u'~'),
                           QStringLiteral("Обновление закончено")}));
    EXPECT_FALSE(empty.Modified);

    TKerstal missing(QStringLiteral("m"));
    AddRecord(AddRubric(missing, QStringLiteral("р"), rtOrdinary), 0, 12);
    RefreshFromNetwork(missing, net.View());
    EXPECT_FALSE(missing.Modified);
}

// The air's direction decides which end's temperature is taken: a positive flow takes the start, a
// negative one the end. A temperature at or below -40 is the not-given marker and is stored as 0,
// while -39.5 is kept. Out comes from the absolute flow, so -0.125 gives 7.5 and rounds to 8.
TEST(Refresh, TakesTheAirWhicheverWayTheBranchIsDrawnAndNoMarkerForATemperature)
{
    struct Case
    {
        double Q, StartTemp, EndTemp;
        std::int32_t Out;
        double Temperature;
    };
    // 5 m² throughout: the speed is the air's flow over 5.
    const Case cases[] = {
        {10, 12, 18, 600, 12},
        {-10, 12, 18, 600, 18},      // drawn against its air: the air enters at the end
        {-10, 18, -40, 600, 0},      // where the air enters the temperature is not given
        {10, -45, 18, 600, 0},
        {10, -39.5, 18, 600, -39.5}, // above the marker: a measured temperature
        {-0.125, 3, 4, 8, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Q);
        SCOPED_TRACE(c.StartTemp);
        TFakeNetwork net;
        net.Branch(7, c.Q, 5, c.StartTemp, QStringLiteral("Штрек"), c.EndTemp);
        TBranchRecord m;
        m.Number = 7;
        EXPECT_EQ(RefreshMeasurement(net.View(), net.View().GetBranchInfoBlock(), m), TRefreshResult::Refreshed);
        EXPECT_EQ(m.Out, c.Out);
        EXPECT_DOUBLE_EQ(m.Speed, std::fabs(c.Q) / 5);
        EXPECT_EQ(m.Temperature, c.Temperature);
    }

    // The form-2 text shows the air, and no temperature where none is given.
    TFakeNetwork net;
    // Branch 1 carries 20 backwards, 1200 per minute, and its air enters at the end, where -40
    // means no temperature. Branch 2's air enters at its start, also at -40.
    net.Branch(1, -20, 4, 15, QStringLiteral("Ствол"), -40);
    net.Branch(2, 20, 4, -40, QStringLiteral("Штрек"), 25);
    TKerstal j(QStringLiteral("j"));
    TRubric &rubric = AddRubric(j, QStringLiteral("Шахта"), rtMineIntake);
    AddRecord(rubric, 1, 2);
    // Refreshed before the marker was known.
    AddRecord(rubric, 0, 0).InBranch.Temperature = -40;
    RefreshFromNetwork(j, net.View());
    // The form-2 text must show the flow as 1200 without its sign, and no -40 from either
    // refreshed branch or from the stored record.
    const QString text = BuildForm2Text(j, 50);
    EXPECT_FALSE(text.contains(QStringLiteral("-40"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("-1200"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("1200"))) << text.toStdString();
}

namespace {

// The program's own tables as the journal reads them.
TJournalNetwork TablesNetwork(const TNetworkTables &t)
{
    // The program's tables start at index 1, so each pointer begins there to make index 0 item 1,
    // as the fake arranges. t is captured by reference and must outlive the returned network.
    TJournalNetwork net;
    net.ValidItemIndex = [](int n) { return ValidItemIndex(n); };
    net.GetBranchInfoBlock = [&t] {
        return TJournalBranchTables{&t.BranchNo[1], &t.BranchQ[1], &t.BranchStartTemp[1], &t.BranchArea[1],
                                    &t.BranchEndTemp[1]};
    };
    net.GetBranchName = [&t](int n) { return GetBranchName(t, n); };
    return net;
}

// A journal naming every branch of t, two records a rubric, of every rubric type.
std::unique_ptr<TKerstal> EveryBranchJournal(const TNetworkTables &t)
{
    // A new rubric opens on every second existing branch. Its type is records % 5 after the
    // increment, cycling 1, 3, 0, 2, 4. The outlet is the next number, b % max + 1, which wraps
    // the last branch to 1 whether or not that branch exists.
    auto j = std::make_unique<TKerstal>(QStringLiteral("j"));
    TRubric *r = nullptr;
    int records = 0;
    for (int b = 1; b <= MaxBranchNo(t); ++b) {
        if (!BranchExist(t, b))
            continue;
        if (records++ % 2 == 0)
            r = &AddRubric(*j, QStringLiteral("Рубрика %1").arg(b), static_cast<std::uint8_t>(records % 5));
        AddRecord(*r, static_cast<std::int16_t>(b), static_cast<std::int16_t>(b % MaxBranchNo(t) + 1));
    }
    return j;
}

} // namespace

// Mirroring branches in the copy must not change anything the journal reads. Logs, each record's
// fields and the form-2 text must match, with flows nonnegative and no marker temperature left in
// a record.
TEST(Refresh, TheSameOnTheMirrorOfTheNetwork)
{
    const auto check = [](TNetworkTables &t) {
        ASSERT_EQ(CalcTablesAir(t), crSolved);
        // Some temperatures are not given.
        for (int b = 1; b <= MaxBranchNo(t); b += 5)
            t.BranchStartTemp[b] = TempNotGiven;
        auto mirror = std::make_unique<TNetworkTables>(t);
        MirrorBranches(*mirror, EveryNthBranch(t, 3));
        const auto a = EveryBranchJournal(t);
        const auto b = EveryBranchJournal(*mirror);
        EXPECT_EQ(RefreshFromNetwork(*a, TablesNetwork(t)), RefreshFromNetwork(*b, TablesNetwork(*mirror)));
        const auto same = [](const TBranchRecord &x, const TBranchRecord &y) {
            SCOPED_TRACE(x.Number);
            EXPECT_EQ(x.Out, y.Out);
            EXPECT_NEAR(x.Speed, y.Speed, 1e-12);
            EXPECT_EQ(x.Temperature, y.Temperature);
            EXPECT_EQ(x.Sec, y.Sec);
            EXPECT_EQ(x.Name, y.Name);
            EXPECT_GE(x.Out, 0);
            EXPECT_GT(x.Temperature, TempNotGiven);
        };
        for (int i = 0; i < a->Count(); ++i)
            for (int k = 0; k < a->Items(i)->Count(); ++k) {
                same(a->Items(i)->Items(k)->InBranch, b->Items(i)->Items(k)->InBranch);
                same(a->Items(i)->Items(k)->OutBranch, b->Items(i)->Items(k)->OutBranch);
            }
        EXPECT_EQ(BuildForm2Text(*a, 50), BuildForm2Text(*b, 50));
    };
    // t is reused: first it holds the sample mine, then MakeMineNetwork refills it for each seed
    // before check solves it again.
    auto t = std::make_unique<TNetworkTables>();
    {
        SCOPED_TRACE("Демо.mine");
        TSchemeDocument doc;
        ReadMineFile(QStringLiteral(TUNVEX_SOURCE_DIR "/data/Шахты/Демо.mine"), *t, doc);
        check(*t);
    }
    for (unsigned seed : {1u, 2u}) {
        SCOPED_TRACE(seed);
        MakeMineNetwork(*t, 6, seed, static_cast<int>(seed));
        AddAltitudesAndTemperatures(*t);
        check(*t);
    }
}
