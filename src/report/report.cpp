/*
 * Runs a report beyond its layout: preparing its pages in one or two passes, showing a build error
 * or the preview, printing, exporting to a file and editing one prepared page in a second
 * designer. Module state installed by the program replaces the defaults: a progress window
 * replaces the headless one, a preview opener is used if set, and an installed printer wins over
 * the printer settings' device. Builds and prints run their work inside ReportProgress().Execute
 * unless an OnProgress handler is set or ShowProgress is off, while exports always run inside it.
 * All of them share TfrBuildState in the engine for the caption, the report being output and the
 * sheet-append flags. A two-pass build runs DoPrepareReport twice through DoBuildReport, switching
 * TwoPassBuild, LastPass and m_secondPass so that the second pass knows the page total.
 */
#include "report/report.h"

#include "platform/help.h"
#include "platform/prompt.h"
#include "report/library.h"
#include "report/print_job.h"
#include "report/report_page.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QSaveFile>
#include <QtCore/QScopeGuard>

namespace {

// ReportProgress uses this when no progress has been installed.
TfrHeadlessProgress DefaultProgress;
TfrProgress *InstalledProgress = nullptr;
TPreviewOpener PreviewOpener;
TPrinterDevice *InstalledPrinter = nullptr;
std::function<void(TfrReport *)> ReportDestroyed;

const QString PrepareCaption = QStringLiteral("Подготовка отчета");

// An empty title gives the caption alone, without a dash.
QString JobCaption(const QString &title)
{
    return title.isEmpty() ? PrepareCaption : PrepareCaption + QStringLiteral(" - ") + title;
}

} // namespace

// ---------------------------------------------------------------- progress

bool TfrHeadlessProgress::Execute(TfrReport &report, const QString &caption, const QString &text,
                                  const std::function<void()> &job)
{
    // Every call is recorded. The report is set for Pump only while the job runs, and the guard
    // brings back the outer one, so after a nested Execute, even one whose job throws, the outer
    // report is pumped again.
    Captions << caption;
    Texts << text;
    TfrReport *outer = m_report;
    m_report = &report;
    // Each call starts out as closed with success, and it returns whatever this flag holds when
    // the job ends.
    m_closedOk = true;
    const auto restore = qScopeGuard([this, outer] { m_report = outer; });
    if (job)
        job();
    return m_closedOk;
}

void TfrHeadlessProgress::SetText(const QString &text)
{
    // A text equal to the last one is not recorded again, so repeated lines for the same page add
    // a single entry.
    if (Texts.isEmpty() || Texts.last() != text)
        Texts << text;
}

void TfrHeadlessProgress::Pump()
{
    // Outside an Execute that has set a report, pumping does nothing.
    if (OnPump && m_report)
        OnPump(*m_report);
}

TfrProgress &ReportProgress() { return InstalledProgress ? *InstalledProgress : DefaultProgress; }

// Returns the progress it replaced so the caller can put it back. Installing null brings back the
// headless default.
TfrProgress *SetReportProgress(TfrProgress *progress)
{
    TfrProgress *previous = InstalledProgress;
    InstalledProgress = progress;
    return previous;
}

void SetPreviewOpener(TPreviewOpener opener) { PreviewOpener = std::move(opener); }

void SetReportDestroyedHook(std::function<void(TfrReport *)> hook) { ReportDestroyed = std::move(hook); }

void SetReportPrinter(TPrinterDevice *printer) { InstalledPrinter = printer; }
// An installed printer wins; otherwise the device attached to the printer settings is used, which
// may be null.
TPrinterDevice *ReportPrinter() { return InstalledPrinter ? InstalledPrinter : PrinterSettings->Printer; }

TfrReportDesigner *ReportDesigner()
{
    return EngineRunning() ? dynamic_cast<TfrReportDesigner *>(Engine().ReportDesignerInstance) : nullptr;
}

// The build state lives in the engine's extension slot and is created on first use, so reports
// built under the same engine share it.
TfrBuildState &BuildState()
{
    TfrEngine &e = Engine();
    if (!e.Extension)
        e.Extension = std::make_unique<TfrBuildState>();
    return static_cast<TfrBuildState &>(*e.Extension);
}

void PumpMessages() { ReportProgress().Pump(); }

// ---------------------------------------------------------------- component

TfrReport::TfrReport() = default;

TfrReport::~TfrReport()
{
    if (ReportDestroyed)
        ReportDestroyed(this);
    // These checks come before BuildState so that destroying a report neither creates the state
    // nor touches a stopped engine. Clearing OutputReport keeps later progress lines from reading
    // a destroyed report.
    if (EngineRunning() && Engine().Extension && BuildState().OutputReport == this)
        BuildState().OutputReport = nullptr;
}

void TfrReport::Notification(TfrComponent *removed)
{
    if (removed && removed == Dataset)
        Dataset = nullptr;
}

// VariableLines holds category lines, which do not start with a blank, each followed by its
// variables, which start with one. With "Cat", " a", "Other", " c", index 1 stops at "Other" and
// gives "c". A category's variables end at the first line that does not start with a blank.
void TfrReport::GetCategoryVariables(int index, QStringList &list) const
{
    list.clear();
    int category = -1;
    qsizetype i = 0;
    for (; i < VariableLines.size(); ++i) {
        const QString &line = VariableLines[i];
        // Empty lines are passed over without counting as a category.
        if (!line.isEmpty() && line[0] != u' ' && ++category == index)
            break;
    }
    // A category that does not exist has no variables.
    if (i >= VariableLines.size())
        return;
    for (++i; i < VariableLines.size() && VariableLines[i].startsWith(u' '); ++i)
        list << VariableLines[i].mid(1);
}

void TfrReport::GetCategories(QStringList &list) const
{
    list.clear();
    for (const QString &line : VariableLines)
        if (!line.isEmpty() && line[0] != u' ')
            list << line;
}

int TfrReport::FindVariable(const QString &name) const
{
    // The search is for the line with a leading blank, so only variables match, never categories.
    // The result is −1 when the name is absent.
    return static_cast<int>(VariableLines.indexOf(u' ' + name));
}

void TfrReport::EnterRect(QStringList &lines, TfrView &view)
{
    // The hook sees the lines after the base class has filled them.
    TfrReportDocument::EnterRect(lines, view);
    if (OnEnterRect)
        OnEnterRect(lines, view);
}

void TfrReport::DesignReport()
{
    // The designer is always given at least one page to show.
    if (TemplatePages.Count() == 0)
        TemplatePages.Add();
    SetCurrentDocument(this);
    const QString savedHelp = HelpFile();
    SetHelpFile(QStringLiteral("KRuser.hlp"));
    // The help file is restored however the designer ends, and also when no designer is running.
    const auto restoreHelp = qScopeGuard([savedHelp] { SetHelpFile(savedHelp); });
    if (TfrReportDesigner *designer = ReportDesigner())
        designer->ShowModal();
}

bool TfrReport::PrepareReport()
{
    EngineMode = 1;
    const QDateTime now = QDateTime::currentDateTime();
    // The date is whole days from a fixed base date, and the time is a fraction of a day: noon
    // gives 43200000 / 86400000 = 0.5.
    const double days = static_cast<double>(QDate(1899, 12, 30).daysTo(now.date()));
    PrepareDate = days;
    PrepareTime = now.time().msecsSinceStartOfDay() / 86400000.0;
    // Progress lines take their total from this report's flags.
    BuildState().OutputReport = this;
    bool result = false;
    // On an exception every pass flag is cleared, so the next build starts as a fresh one.
    try {
        result = DoPrepareReport();
    } catch (...) {
        LastPass = false;
        FirstPassRunning = false;
        m_secondPass = false;
        throw;
    }
    LastPass = false;
    return result;
}

bool TfrReport::DoPrepareReport()
{
    TfrEngine &e = Engine();
    TfrBuildState &st = BuildState();
    TfrProgress &progress = ReportProgress();
    // This runs at the start of each pass, so the second pass also starts from empty pages and
    // page index 0.
    Cancelled = false;
    st.AppendToSheet = false;
    FirstPassRunning = false;
    LastPass = true;
    e.CurrentPageIndex = 0;
    PreparedPages.Clear();
    // With an OnProgress handler, or with ShowProgress off, the build runs without the progress
    // window.
    const bool direct = OnProgress || !ShowProgress;
    const auto job = [this] { DoBuildReport(); };

    // The first pass runs with LastPass false, so DoBuildReport starts the second pass itself,
    // inside this same Execute. The first pass returns true whatever the window reports.
    if (TwoPassBuild) {
        FirstPassRunning = true;
        LastPass = false;
        if (direct) {
            DoBuildReport();
        } else {
            st.FirstCaption = QStringLiteral("Выполняется 1-й проход:");
            progress.Execute(*this, JobCaption(Title), st.FirstCaption + QStringLiteral("  1"), job);
        }
        return true;
    }

    bool result = true;
    st.FirstCaption = QStringLiteral("Формируется страница:");
    // This branch is reached only from DoBuildReport, which turned TwoPassBuild off; switching it
    // back on lets ProgressLine show the total. After a cancelled first pass the second pass still
    // runs, but with TwoPassBuild off and no total shown.
    if (m_secondPass) {
        // The second pass runs inside the first pass's window.
        if (!m_firstPassCancelled)
            TwoPassBuild = true;
        DoBuildReport();
    } else {
        // A one-pass build knows no total.
        e.TotalPagesCount = 0;
        // A one-pass build run in the window returns the window's result; built directly, it
        // returns true.
        if (direct)
            DoBuildReport();
        else
            result = progress.Execute(*this, JobCaption(Title), st.FirstCaption + QStringLiteral("  1"), job);
    }
    Cancelled = false;
    return result;
}

// After the last pass, the progress window is closed, with success unless the build was cancelled.
// After a first pass, the page count becomes the total and DoPrepareReport runs again for the
// second pass. The guard then clears m_secondPass and turns TwoPassBuild back on, also when the
// second pass throws.
void TfrReport::DoBuildReport()
{
    BuildReport();
    if (LastPass) {
        ReportProgress().Close(!Cancelled);
        return;
    }
    m_firstPassCancelled = Cancelled;
    Engine().TotalPagesCount = PreparedPages.Count();
    TwoPassBuild = false;
    m_secondPass = true;
    const auto restore = qScopeGuard([this] {
        m_secondPass = false;
        TwoPassBuild = true;
    });
    DoPrepareReport();
}

void TfrReport::ShowProgressText(int n)
{
    // An OnProgress handler takes every line; otherwise lines reach the progress window only when
    // ShowProgress is on.
    if (OnProgress) {
        OnProgress(n);
        return;
    }
    if (!ShowProgress)
        return;
    ReportProgress().SetText(ProgressLine(n));
    PumpMessages();
}

QString TfrReport::ProgressLine(int n) const
{
    TfrBuildState &st = BuildState();
    QString text = st.FirstCaption + QStringLiteral("  ") + QString::number(n);
    // While a composite build outputs, the flags of the output report decide, not those of the
    // part being built.
    const TfrReport *out = st.OutputReport ? st.OutputReport : this;
    // The total is known in the second pass of a build and in an export.
    if ((out->TwoPassBuild && out->LastPass) || ActiveExportFilter)
        text += QStringLiteral(" из ") + QString::number(Engine().TotalPagesCount);
    return text;
}

void TfrReport::BindValueFields()
{
    // Only field values are rebound. Each loses its field first, so a missing dataset, or a lookup
    // that throws, leaves it without one.
    for (int i = 0; i < ValueBindings.Count(); ++i) {
        TfrValue &value = *ValueBindings.Item(i);
        if (value.Kind != TfrValue::kindField)
            continue;
        value.Field = nullptr;
        try {
            if (TDataSet *dataSet = FindDataSet(value.DataSetName))
                value.Field = dataSet->FindField(value.FieldText);
        } catch (const Exception &) {
            value.Field = nullptr;
        }
    }
}

void TfrReport::ShowReport()
{
    // A cancelled build is previewed with the pages made so far.
    PrepareReport();
    // An expression error replaces the preview with a message and drops the pages built.
    if (!ShowBuildError())
        ShowPreparedReport();
}

bool TfrReport::ShowBuildError()
{
    TfrEngine &e = Engine();
    if (!e.ExpressionError)
        return false;
    ShowMessageBox(e.ExpressionErrorText, QStringLiteral("Ошибка"), mb::Ok | mb::IconError);
    PreparedPages.Clear();
    return true;
}

void TfrReport::ShowPreparedReport()
{
    QString caption = QStringLiteral("Предварительный просмотр");
    if (!Title.isEmpty())
        caption += QStringLiteral(" - ") + Title;
    // Without an installed opener, nothing is shown.
    if (PreviewOpener)
        PreviewOpener(*this, caption, ModalPreview);
}

void TfrReport::PrintPreparedReport(const QString &pageList, int copies)
{
    // Page list and copies are kept on the report for DoPrintReport. The guard clears Cancelled
    // afterwards, so a cancel does not carry over into the next job.
    Cancelled = false;
    PrintPageList = pageList;
    PrintCopies = copies;
    const auto clear = qScopeGuard([this] { Cancelled = false; });
    if (OnProgress || !ShowProgress) {
        DoPrintReport();
        return;
    }
    TfrBuildState &st = BuildState();
    st.FirstCaption = QStringLiteral("Печатается страница:");
    // The window is closed as succeeded once printing returns, whether all pages were printed or
    // the job was cancelled.
    ReportProgress().Execute(*this, JobCaption(Title), st.FirstCaption, [this] {
        DoPrintReport();
        ReportProgress().Close(true);
    });
}

void TfrReport::DoPrintReport()
{
    TPrinterDevice *printer = ReportPrinter();
    if (!printer)
        return;
    TPrintRequest request;
    request.Title = Title;
    request.PageList = PrintPageList;
    request.Copies = PrintCopies;
    // This points at the report's own flag, so a cancel from the progress window stops the job
    // after the page being printed.
    request.Cancelled = &Cancelled;
    request.Progress = [this](int page) { ShowProgressText(page); };
    PrintPreparedPages(PreparedPages, *printer, request);
}

void TfrReport::EditPreparedPage(int pageIndex)
{
    TfrReportDesigner *first = ReportDesigner();
    // Nothing happens without a running designer or with a page index out of range.
    if (!first || pageIndex < 0 || pageIndex >= PreparedPages.Count())
        return;
    const QString firstName = first->ComponentName();
    // The first designer runs under a changed name until the guard gives its own name back.
    first->SetComponentName(firstName + QStringLiteral("__"));
    std::unique_ptr<TfrReportDesigner> second = first->CreateAnother();
    Engine().ReportDesignerInstance = second.get();
    TfrStream kept;
    // The template is saved to a stream, and the guard reloads it from there. Errors while
    // reloading are swallowed so that the designers are still restored.
    SaveToStream(kept);
    TfrPreparedPage &prepared = PreparedPages[pageIndex];
    // The template comes back from the stream and the first designer comes
    // back in every case, also after an error inside the designer.
    const auto restore = qScopeGuard([&] {
        prepared.PageModel.reset();
        TemplatePages.Clear();
        kept.Seek(0);
        try {
            LoadFromStream(kept);
        } catch (const Exception &) {
        }
        second.reset();
        Engine().ReportDesignerInstance = first;
        first->SetComponentName(firstName);
    });
    // The first designer's page goes with the template pages; it takes its
    // page again when it shows it, and until then a resize of its window
    // must find none.
    first->Page = nullptr;
    TemplatePages.Clear();
    // The prepared page's model becomes the only template page, and the second designer edits it
    // as such.
    PreparedPages.BuildPageModel(pageIndex);
    TemplatePages.Adopt(std::move(prepared.PageModel));
    SetCurrentDocument(this);
    second->Page = &TemplatePages.GetPage(0);
    second->ShowModal();
    EngineMode = 1;
    // A page is written back only when it was modified and the user agrees to save. Its model is
    // then taken back from the template pages and stored into the prepared pages; otherwise the
    // prepared page keeps what it held.
    if (second->Modified
        && ShowMessageBox(QStringLiteral("Сохранить изменения?"), QStringLiteral("Подтверждение"),
                          mb::YesNo | mb::IconQuestion)
               == idYes) {
        prepared.PageModel = TemplatePages.Release(0);
        PreparedPages.StorePageModel(pageIndex);
    }
}

void TfrReport::ExportText(int x, int y, TfrView &view, const QString &text)
{
    // Does nothing outside an export.
    if (ActiveExportFilter)
        ActiveExportFilter->AddText(x, y, &view, text);
}

void TfrReport::ExportObject(TfrView &view)
{
    if (ActiveExportFilter)
        ActiveExportFilter->AddObject(view.Left, view.Top, &view);
}

void TfrReport::ExportTo(TfrExportFilterClass filterClass, const QString &fileName)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // export leaves any earlier file as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EFCreateError(QStringLiteral("Cannot create file %1").arg(fileName));
    std::unique_ptr<TfrExportFilter> filter = filterClass(file);
    ActiveExportFilter = filter.get();
    // The pointer is cleared however the export ends, so later output stops reaching the destroyed
    // filter.
    const auto release = qScopeGuard([this] { ActiveExportFilter = nullptr; });
    filter->BeginDocument();
    TfrEngine &e = Engine();
    TfrBuildState &st = BuildState();
    SetCurrentDocument(this);
    e.CurrentReport = this;
    st.OutputReport = this;
    // With the total set and a filter active, ProgressLine shows the page number together with the
    // total.
    e.TotalPagesCount = PreparedPages.Count();
    st.FirstCaption = QStringLiteral("Формируется страница:");
    // Exceptions are caught inside the job and rethrown after Execute, so the progress window is
    // closed first.
    std::exception_ptr failure;
    // Cancel is not asked: every page is exported.
    ReportProgress().Execute(*this, JobCaption(Title), ProgressLine(1), [&] {
        try {
            PumpMessages();
            for (int i = 0; i < PreparedPages.Count(); ++i) {
                filter->BeginPage();
                PreparedPages.ExportPage(i);
                ReportProgress().SetText(ProgressLine(i + 1));
                PumpMessages();
                filter->EndPage();
            }
            filter->EndDocument();
        } catch (...) {
            failure = std::current_exception();
        }
        ReportProgress().Close(true);
    });
    if (failure)
        std::rethrow_exception(failure);
    // Finish runs only after every page has been exported without error.
    filter->Finish();
    // A write that failed in the buffer (a full disk) shows only in the
    // flush; the commit alone would put the cut file in place.
    if (!file.flush() || !file.commit())
        throw EFCreateError(QStringLiteral("Cannot create file %1").arg(fileName));
}

// ---------------------------------------------------------------- composite

void TfrCompositeReport::BuildReport()
{
    TfrEngine &e = Engine();
    TfrBuildState &st = BuildState();
    Rebuildable = true;
    e.CurrentPageIndex = 0;
    if (OnBeginDoc)
        OnBeginDoc();
    // Each part builds knowing, through NextReportAppends, whether the next part's first template
    // page prints on its sheet. After the part, AppendToSheet passes the same answer on to the
    // next one.
    for (std::size_t i = 0; i < Reports.size(); ++i) {
        TfrReport *next = i + 1 < Reports.size() ? Reports[i + 1] : nullptr;
        const bool appends = next && next->TemplatePages.Count() > 0 && next->TemplatePages.GetPage(0).PrintOnPreviousSheet;
        st.NextReportAppends = appends;
        Reports[i]->BuildReport();
        st.AppendToSheet = appends;
        st.NextReportAppends = false;
        // A cancel stops the remaining parts, but OnEndDoc still runs.
        if (Cancelled)
            break;
    }
    if (OnEndDoc)
        OnEndDoc();
}
