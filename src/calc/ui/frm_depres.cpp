/*
 * Shows the depressiogram of a longwall's route: RunDepressiogram first solves the air
 * distribution and checks branch lengths, then opens the window on the solved tables. The
 * TDepressiogram study owns the route data, ReportData reads it for the report, and each longwall
 * chosen in the box makes the study recompute before ShowRoute refills every page from it. The
 * fresh, outgoing and whole-route pages each hold a TRouteChart that draws the study's points with
 * their labels. The whole-route chart prints as one landscape page, and the table prints through
 * the study report. InitDepressiogram must run before the window is shown, or the box and pages
 * stay empty.
 */
#include "calc/ui/frm_depres.h"

#include "calc/ui/chart_print.h"
#include "calc/ui/frm_reports1.h"
#include "platform/guard.h"
#include "platform/help.h"
#include "platform/prompt.h"
#include "shell/ui/frm_main.h"

#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGraphicsSimpleTextItem>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {

constexpr int HelpTopic = 60;

// The text goes through LookupText, so callers pass the source text; the box has no caption.
void Warn(const QString &text)
{
    ShowMessageBox(LookupText(text), QString(), mb::Ok | mb::IconWarning);
}

} // namespace

// Makes one QLineSeries per colour, all on the same two value axes, so a multi-colour chart plots
// several lines on one scale.
TRouteChart::TRouteChart(QWidget *parent, const QString &xTitle, const QString &yTitle,
                         const std::vector<QColor> &colors)
    // The view is given its chart at once: a view made without one makes a
    // chart of its own, which a later setChart would leave behind.
    : QChartView(new QChart, parent)
{
    QChart *chart = this->chart();
    chart->legend()->hide();
    auto *x = new QValueAxis(chart);
    auto *y = new QValueAxis(chart);
    x->setTitleText(xTitle);
    y->setTitleText(yTitle);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    for (const QColor &color : colors) {
        auto *series = new QLineSeries(chart);
        series->setPen(QPen(color, 2));
        series->setPointsVisible(true);
        chart->addSeries(series);
        series->attachAxis(x);
        series->attachAxis(y);
        Series.push_back(series);
    }
    setRenderHint(QPainter::Antialiasing);
    // The plot area moves when the view is resized or an axis range changes, so the labels' pixel
    // positions must be recomputed each time.
    connect(chart, &QChart::plotAreaChanged, this, [this] { PlaceLabels(); });
}

// Every series receives the same points. Each point also gets a text label that stays tied to its
// data position rather than to pixels.
void TRouteChart::Plot(const std::vector<TChartPoint> &points)
{
    QList<QPointF> values;
    // Both maxima start at 0, so each axis begins at 0 and negative values never widen it.
    double maxX = 0, maxY = 0;
    for (const TChartPoint &p : points) {
        values << QPointF(p.X, p.Y);
        maxX = std::max(maxX, p.X);
        maxY = std::max(maxY, p.Y);
    }
    for (QLineSeries *series : Series)
        series->replace(values);
    // The labels are child items of the chart, so deleting them takes them off the scene before
    // the new set is made.
    for (auto &[item, at] : m_labels)
        delete item;
    m_labels.clear();
    for (const TChartPoint &p : points) {
        auto *item = new QGraphicsSimpleTextItem(p.Label, chart());
        item->setZValue(10);
        m_labels.emplace_back(item, QPointF(p.X, p.Y));
    }
    const auto axes = chart()->axes();
    for (QAbstractAxis *axis : axes) {
        // The cast holds because the constructor adds only QValueAxis axes.
        auto *value = static_cast<QValueAxis *>(axis);
        const double top = axis->orientation() == Qt::Horizontal ? maxX : maxY;
        // This leaves 8% headroom above the top point: a largest depression of 250 gives an axis
        // of 0 to 270. An empty route, or one with no positive value, gets 0 to 1.
        value->setRange(0, top > 0 ? top * 1.08 : 1);
    }
    PlaceLabels();
}

QStringList TRouteChart::Labels() const
{
    QStringList texts;
    for (const auto &[item, at] : m_labels)
        texts << item->text();
    return texts;
}

void TRouteChart::PlaceLabels()
{
    // A chart made with no colours has no series to map through, so its labels are left where they
    // are.
    if (Series.empty())
        return;
    for (auto &[item, at] : m_labels)
        item->setPos(chart()->mapToPosition(at, Series.front()) + QPointF(3, -16));
}

TfrmDepres::TfrmDepres(QWidget *owner, const TNetworkTables &t)
    : QDialog(owner), Study(std::make_unique<TDepressiogram>(t)), ReportData(*Study),
      Report(QStringLiteral("frmDepres"), {&ReportData.udDepres},
             [this](const QString &name, Variant &value) { return ReportData.GetValue(name, value); })
{
    setObjectName(QStringLiteral("frmDepres"));
    setMinimumSize(680, 480);
    resize(900, 600);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    LabelLongwall = new QLabel(QStringLiteral("Лава"), this);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setToolTip(QStringLiteral("Список лав"));
    btnHelp1 = new QPushButton(QStringLiteral("Справка"), this);
    btnClose = new QPushButton(QStringLiteral("Закрыть"), this);
    top->addWidget(LabelLongwall);
    top->addWidget(ComboBox1, 1);
    top->addWidget(btnHelp1);
    top->addWidget(btnClose);
    layout->addLayout(top);

    Pages = new QTabWidget(this);
    auto page = [this](const QString &caption) {
        auto *w = new QWidget(Pages);
        Pages->addTab(w, caption);
        return new QVBoxLayout(w);
    };
    QVBoxLayout *fresh = page(QStringLiteral("Свежая"));
    FreshList = new QComboBox;
    FreshList->setToolTip(QStringLiteral("Список выработок на поступающей в лаву"));
    FreshChart = new TRouteChart(nullptr, QStringLiteral("Расстояние от входа с поверхности по направлению струи, км"),
                                 QStringLiteral("Депрессия, мм вод ст"), {Qt::red});
    fresh->addWidget(FreshList);
    fresh->addWidget(FreshChart, 1);

    QVBoxLayout *outgoing = page(QStringLiteral("Исходящая"));
    OutgoingList = new QComboBox;
    OutgoingList->setToolTip(QStringLiteral("Список выработок на исходящей из лавы"));
    OutgoingChart = new TRouteChart(nullptr, QStringLiteral("Расстояние от лавы , км"),
                                    QStringLiteral("Депрессия H, мм вод ст"), {Qt::blue});
    outgoing->addWidget(OutgoingList);
    outgoing->addWidget(OutgoingChart, 1);

    QVBoxLayout *whole = page(QStringLiteral("Весь маршрут"));
    WholeChart = new TRouteChart(nullptr, QStringLiteral(" Расстояние от первого узла в км "),
                                 QStringLiteral("Депрессия , мм вод ст"), {Qt::black, Qt::darkRed});
    btnDepresPrint = new QPushButton(QStringLiteral("Печать"));
    whole->addWidget(WholeChart, 1);
    whole->addWidget(btnDepresPrint, 0, Qt::AlignRight);

    QVBoxLayout *table = page(QStringLiteral("Таблица маршрута"));
    StringGrid1 = new QTableWidget;
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setColumnCount(10);
    StringGrid1->setHorizontalHeaderLabels(TDepressiogram::RouteHeaders());
    table->addWidget(StringGrid1, 1);
    auto *buttons = new QHBoxLayout;
    btnDesig = new QPushButton(QStringLiteral("Оформление"));
    btnShow = new QPushButton(QStringLiteral("Печать"));
    btnSave = new QPushButton(QStringLiteral("Сохранить"));
    buttons->addStretch(1);
    for (QPushButton *b : {btnDesig, btnShow, btnSave})
        buttons->addWidget(b);
    // Saving waits for a loaded template.
    btnDesig->setEnabled(TStudyReport::CanDesign());
    btnShow->setEnabled(TStudyReport::CanShow());
    btnSave->setEnabled(false);
    table->addLayout(buttons);
    layout->addWidget(Pages, 1);
    // The window opens on the route table page.
    Pages->setCurrentIndex(dpTable);

    connect(btnHelp1, &QPushButton::clicked, this, [] { ShowHelpTopic(HelpTopic); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Click(); });
    connect(btnDepresPrint, &QPushButton::clicked, this, [this] { GuardedCall([this] { PrintRouteChart(); }); });
    connect(btnShow, &QPushButton::clicked, this, [this] { GuardedCall([this] { btnShowClick(); }); });
    connect(btnDesig, &QPushButton::clicked, this, [this] { GuardedCall([this] { btnDesigClick(); }); });
    connect(btnSave, &QPushButton::clicked, this, [this] { GuardedCall([this] { btnSaveClick(); }); });
}

TfrmDepres::~TfrmDepres() = default;

void TfrmDepres::InitDepressiogram()
{
    // The list is rebuilt on each call, and the box is cleared before any early return, so an
    // empty study leaves no stale longwalls in it.
    Study->FillLongwallList();
    ComboBox1->clear();
    if (Study->Longwalls.empty()) {
        Warn(QStringLiteral("Отсутствуют ветви с признаком лавы!..."));
        return;
    }
    ComboBox1->addItems(Study->LongwallItems);
    // QComboBox::activated fires only on a user's choice, so the first longwall is shown by
    // calling ComboBox1Click directly.
    ComboBox1->setCurrentIndex(0);
    ComboBox1Click();
}

void TfrmDepres::ComboBox1Click()
{
    // Choose recomputes the study for the chosen longwall, and each warning it returns gets its
    // own box before the route is drawn.
    const QStringList warnings = Study->Choose(ComboBox1->currentIndex());
    for (const QString &w : warnings)
        Warn(w);
    ShowRoute();
}

void TfrmDepres::ShowRoute()
{
    const TDepressiogram &d = *Study;
    FreshChart->Plot(d.Fresh);
    OutgoingChart->Plot(d.Outgoing);
    WholeChart->Plot(d.Whole);
    FreshList->clear();
    FreshList->addItems(d.FreshItems);
    OutgoingList->clear();
    OutgoingList->addItems(d.OutgoingItems);
    // An empty caption keeps the title the window already has.
    if (!d.Caption.isEmpty())
        setWindowTitle(d.Caption);

    StringGrid1->setRowCount(d.RowCount());
    for (int r = 0; r < d.RowCount(); ++r) {
        const QStringList cells = d.RouteRow(r);
        const TRouteRowKind kind = d.RowKind(r);
        for (int c = 0; c < static_cast<int>(cells.size()); ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            // Longwall rows are marked by a yellow background. Outgoing rows have blue text, and
            // every other row has red text.
            item->setBackground(kind == rkLongwall ? QColor(Qt::yellow) : QColor(Qt::white));
            item->setForeground(kind == rkOutgoing ? QColor(Qt::blue) : QColor(Qt::red));
            StringGrid1->setItem(r, c, item);
        }
    }
    StringGrid1->resizeColumnsToContents();
}

bool TfrmDepres::PrintRouteChart()
{
    // The window title serves as both the print job's title and the caption under the chart.
    return PrintChartPage(WholeChart->chart(), windowTitle(), windowTitle());
}

void TfrmDepres::btnShowClick()
{
    // Without a main window the report's mine title is empty.
    ReportData.MineTitle = frmMain ? frmMain->GetMineTitle() : QString();
    // A template that fails to load is no longer there to be saved.
    btnSave->setEnabled(false);
    Report.Show(TDepressiogram::TemplatePath(NetworkReportsFolder()));
    btnSave->setEnabled(Report.CanSave());
}

void TfrmDepres::btnDesigClick()
{
    // As with Show, a design whose template fails to load leaves nothing to save.
    btnSave->setEnabled(false);
    Report.Design(TDepressiogram::TemplatePath(NetworkReportsFolder()));
    btnSave->setEnabled(Report.CanSave());
}

void TfrmDepres::btnSaveClick() { Report.Save(TDepressiogram::TemplatePath(NetworkReportsFolder())); }

void RunDepressiogram(QWidget *mainWindow, TNetworkTables &t)
{
    // The solve writes the flows into t, and CalcAir has already shown its own error box before
    // this warning.
    if (!CalcAir(mainWindow, t)) {
        Warn(QStringLiteral("Сбой при расчете потокораспределения"));
        return;
    }
    const int missing = BranchesWithoutLength(t);
    // Every branch on a route needs a length for the distance axis, so the message reports how
    // many branches have none.
    if (missing > 0) {
        Warn(NoLengthMessage(missing));
        return;
    }
    // The study is built only after both checks pass, on the tables as just solved, and the window
    // runs modally on the stack.
    TfrmDepres form(mainWindow, t);
    form.InitDepressiogram();
    form.exec();
}
