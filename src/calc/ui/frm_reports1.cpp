/*
 * The chooser for network report templates. The constructor connects the report engine's value and
 * function callbacks to Data, lists the *.frf templates of the reports folder, and solves node
 * pressures for the reports. BeforeBuild falls back to all branches. PreviewNetworkTemplate builds
 * a short-lived chooser to show one template.
 */
#include "calc/ui/frm_reports1.h"

#include "calc/node_pressures.h"
#include "calc/ui/node_commands.h"
#include "shell/ui/frm_main.h"

#include <QtCore/QDir>

TfrmReports1 *frmReports1 = nullptr;

// Gives an empty folder when no main window exists.
QString NetworkReportsFolder() { return frmMain ? frmMain->Options().ReportsLocation : QString(); }

TfrmReports1::TfrmReports1(QWidget *owner, TNetworkTables &t, const QString &mineTitle)
    : TReportChooser(owner, QStringLiteral("frmReports1"), QStringLiteral("Управление отчетами")), Data(t)
{
    // Cleared by the destructor only if it still points here, so destroying an older instance
    // leaves a newer one's pointer intact.
    frmReports1 = this;
    Label1->setText(QStringLiteral("Найденные отчеты"));
    Data.Sources.MineTitle = mineTitle;
    frMain.OnGetValue = [this](const QString &name, Variant &value) { Data.GetValue(name, value); };
    frMain.OnUserFunction = [this](const QString &name, const Variant &, const Variant &, const Variant &,
                                   QString &value) { Data.UserFunction(name, value); };
    RegisterDatasets(Data.Datasets());
    ListTemplates(NetworkReportsFolder());
    // A failed solve is shown and leaves the flows; the reports then print
    // no pressure (not 0).
    const CalcResult code = SolveForReports(t, Data.Sources.NodePressures);
    if (code != crSolved) {
        // Every one of TableSize entries becomes NoNodePressure, whatever the failed solve left.
        Data.Sources.NodePressures.assign(TableSize, NoNodePressure);
        ShowCalcError(owner, code, t);
    }
}

TfrmReports1::~TfrmReports1()
{
    if (frmReports1 == this)
        frmReports1 = nullptr;
}

void TfrmReports1::SetBranches(const std::vector<std::int16_t> &branches)
{
    Data.Sources.Branches.assign(branches.begin(), branches.end());
}

void TfrmReports1::ListTemplates(const QString &folder) { AddTemplates(folder, QStringLiteral("*.frf")); }

void TfrmReports1::FolderFound(const QString &folder)
{
    // Stored so that later NetworkReportsFolder calls, including previews, use the folder found.
    if (frmMain)
        frmMain->Options().ReportsLocation = folder;
    ListTemplates(folder);
}

void TfrmReports1::BeforeBuild()
{
    // No branch set means the report covers all branches.
    if (Data.Sources.Branches.empty())
        Data.SelectAllBranches();
}

void TfrmReports1::PreviewTemplate(const QString &file)
{
    // The file name is taken relative to the reports folder.
    frMain.LoadFromFile(QDir(NetworkReportsFolder()).filePath(file));
    frMain.ShowReport();
}

void PreviewNetworkTemplate(QWidget *owner, const QString &file, const std::vector<std::int16_t> *branches)
{
    TfrmReports1 form(owner, Net, frmMain ? frmMain->GetMineTitle() : QString());
    if (branches)
        form.SetBranches(*branches);
    form.PreviewTemplate(file);
}
