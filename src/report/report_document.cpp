/*
 * Loads and saves a report document's template and prepared pages, and supplies the hooks the
 * build calls for each object. Reading goes through ReadTemplateBody, which fills a local page set
 * and swaps it into TemplatePages only when the whole stream has parsed. While it runs,
 * m_readingPages lets FindObject, and so name generation for old templates, see objects already
 * read. Writing mirrors the reader: flags, printer name, every page record, then every object
 * tagged with its type and page index, then the value-bindings record. Load and save entry points
 * call SetCurrentDocument first, so object code that asks for CurrentDocument reaches this
 * document.
 */
#include "report/report_document.h"

#include "platform/prompt.h"
#include "report/interpreter.h"

#include <QtCore/QFile>
#include <QtCore/QSaveFile>

namespace {

// A file that cannot be opened raises EFOpenError naming it; a file that opens is read in full, so
// an empty file yields an empty array.
QByteArray ReadWholeFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file %1").arg(fileName));
    return file.readAll();
}

void WriteWholeFile(const QString &fileName, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so any failure
    // here leaves the previous file as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EFCreateError(QStringLiteral("Cannot create file %1").arg(fileName));
    // A write that failed in the buffer (a full disk) shows only in the
    // flush; the commit alone would put the cut file in place.
    if (file.write(bytes) != bytes.size() || !file.flush() || !file.commit())
        throw EFCreateError(QStringLiteral("Cannot create file %1").arg(fileName));
}

// Runs a reader; any failure becomes an error that names the file.
template <typename F>
void ReadNamed(const QString &fileName, F &&read)
{
    // EFOpenError is caught ahead of the general handler so it leaves with its own message; other
    // Exception types are rewrapped with the file name, and exceptions of any other type pass
    // through unchanged.
    try {
        read();
    } catch (const EFOpenError &) {
        throw;
    } catch (const Exception &e) {
        throw EReportFileError(QStringLiteral("Ошибка чтения файла %1: %2").arg(fileName, e.Message()));
    }
}

} // namespace

// Searches the template pages, then the pages being read, comparing names without regard to case;
// the first match is returned, and nullptr when none matches.
TfrView *TfrReportDocument::FindObject(const QString &name) const
{
    for (const TfrPages *pages : {&TemplatePages, m_readingPages}) {
        // m_readingPages is set only while ReadTemplateBody runs.
        if (!pages)
            continue;
        for (int i = 0; i < pages->Count(); ++i)
            for (const auto &view : pages->GetPage(i).TemplateObjects)
                if (view->Name.compare(name, Qt::CaseInsensitive) == 0)
                    return view.get();
    }
    return nullptr;
}

void TfrReportDocument::SelectPrinterByName(const QString &name)
{
    if (UseDefaultPrinter)
        return;
    TPrinterSettings &settings = *PrinterSettings;
    const int index = static_cast<int>(settings.Printers.indexOf(name));
    // indexOf gives -1 for an unknown name, which is ignored, as are the virtual printer and the
    // printer already selected. Example: Printers {A, B}, PrinterIndex 0 and name B give index 1,
    // which is selected.
    if (index >= 0 && index != settings.VirtualPrinterIndex && index != settings.PrinterIndex)
        settings.SelectPrinter(index);
}

bool TfrReportDocument::ChangePrinter(int oldIndex, int newIndex)
{
    TPrinterSettings &settings = *PrinterSettings;
    // After each selection the paper code is reset and every page re-applies its own paper code,
    // size and orientation through ChangePaper.
    const auto applyPages = [this, &settings] {
        settings.PaperCode = -1;
        for (int i = 0; i < TemplatePages.Count(); ++i) {
            TfrPage &page = TemplatePages.GetPage(i);
            page.ChangePaper(page.PaperCode, page.PaperWidth, page.PaperHeight, page.Orientation);
        }
    };
    try {
        settings.SelectPrinter(newIndex);
        applyPages();
        return true;
    } catch (const std::exception &) {
        // On failure the old printer is selected again and the pages are re-applied to it; false
        // tells the caller the change did not take.
        ShowMessageBox(QStringLiteral("Возникли проблемы с настройкой выбранного принтера."), QStringLiteral("Ошибка"),
                       mb::Ok | mb::IconError);
        settings.SelectPrinter(oldIndex);
        applyPages();
        return false;
    }
}

// ---------------------------------------------------------------- templates

void TfrReportDocument::ReadTemplateBody(TfrStream &stream)
{
    // Pages, bindings and variables are read into locals; the document's own copies change only
    // after ReadTemplateRecords returns.
    TfrPages pages(this);
    TfrValues bindings;
    QStringList variables = VariableLines;
    m_readingPages = &pages;
    // Clears m_readingPages on every exit, an exception included, so it never points at the local
    // pages after they are gone.
    struct TReset
    {
        const TfrPages *&pointer;
        ~TReset() { pointer = nullptr; }
    } reset{m_readingPages};

    // The two flags are assigned straight from the stream, so they are put back if a later read
    // throws.
    const bool keptDefaultPrinter = UseDefaultPrinter, keptTwoPass = TwoPassBuild;
    bool bindingsRead = false;
    try {
        UseDefaultPrinter = stream.ReadValue<std::int16_t>() != 0;
        TwoPassBuild = stream.ReadValue<std::int16_t>() != 0;
        SelectPrinterByName(stream.ReadVersionedString());
        bindingsRead = ReadTemplateRecords(stream, pages, bindings, variables);
    } catch (...) {
        UseDefaultPrinter = keptDefaultPrinter;
        TwoPassBuild = keptTwoPass;
        throw;
    }
    // The swap hands the previous pages to the local set, which destroys them on return.
    TemplatePages.Swap(pages);
    // A stream without a values record keeps the bindings and variable lines already present.
    if (bindingsRead) {
        ValueBindings = std::move(bindings);
        VariableLines = variables;
    }
}

// Reads tagged records until the stream ends or a tag is neither a page record, a values record
// nor an object type up to gtAddIn; returns whether a values record was read.
bool TfrReportDocument::ReadTemplateRecords(TfrStream &stream, TfrPages &pages, TfrValues &bindings, QStringList &variables)
{
    bool bindingsRead = false;
    while (!stream.AtEnd()) {
        const auto tag = stream.ReadValue<std::uint8_t>();
        if (tag == TemplateRecordTag) {
            pages.Add().ReadPageRecord(stream);
        } else if (tag == ValuesRecordTag) {
            ReadValueBindings(bindings, stream);
            variables = stream.ReadVersionedStrings();
            bindingsRead = true;
        } else if (tag <= gtAddIn) {
            std::uint8_t type = tag;
            QString className;
            bool framed = false;
            // An add-in record carries its class name; the framed memo class, matched in any case,
            // is read as a plain memo, and its 8 extra trailing bytes are skipped.
            if (type == gtAddIn) {
                className = stream.ReadVersionedString();
                if (className.toUpper() == QStringLiteral("TFRFRAMEDMEMOVIEW")) {
                    framed = true;
                    type = gtMemo;
                }
            }
            const int pageIndex = stream.ReadValue<std::uint8_t>();
            std::unique_ptr<TfrView> view = CreateReportObject(type, className);
            if (!view)
                throw EReadError(QStringLiteral("Неизвестный тип объекта %1").arg(type));
            // Objects refer to pages by index, so their page records must come earlier in the
            // stream, as WriteTemplateBody writes them.
            if (pageIndex >= pages.Count())
                throw EReadError(QStringLiteral("List index out of bounds (%1)").arg(pageIndex));
            TfrView &added = *view;
            pages.GetPage(pageIndex).TemplateObjects.push_back(std::move(view));
            added.LoadFromStream(stream);
            if (framed)
                stream.ReadBytes(8);
        } else {
            // A data-manager block or a record of another kind ends the template.
            break;
        }
    }
    return bindingsRead;
}

void TfrReportDocument::LoadFromStream(TfrStream &stream)
{
    SetCurrentDocument(this);
    TemplateVersion = stream.ReadValue<std::uint8_t>();
    // Example: a first byte of 22 gives version 22 and the body is read from offset 1; a first
    // byte of 20 gives version 21 and the body is read from offset 0.
    if (TemplateVersion <= 20) {
        // Such streams have no version byte.
        TemplateVersion = 21;
        stream.Seek(0);
    }
    ReadTemplateBody(stream);
}

void TfrReportDocument::WriteTemplateBody(TfrStream &stream)
{
    // Each object's page index is written as a single byte further down.
    if (TemplatePages.Count() > MaxTemplatePages)
        throw Exception(QStringLiteral("Шаблон отчета может содержать не более %1 страниц").arg(MaxTemplatePages));
    stream.WriteBool16(UseDefaultPrinter);
    stream.WriteBool16(TwoPassBuild);
    stream.WriteCountedString(PrinterSettings->CurrentPrinterName());
    for (int i = 0; i < TemplatePages.Count(); ++i) {
        stream.WriteValue<std::uint8_t>(TemplateRecordTag);
        TemplatePages.GetPage(i).WritePageRecord(stream);
    }
    for (int i = 0; i < TemplatePages.Count(); ++i) {
        for (const auto &view : TemplatePages.GetPage(i).TemplateObjects) {
            stream.WriteValue<std::uint8_t>(view->ReportObjectType);
            if (view->ReportObjectType == gtAddIn)
                stream.WriteCountedString(view->ClassName());
            stream.WriteValue<std::uint8_t>(static_cast<std::uint8_t>(i));
            // PreparedMode is cleared for the save so the template layout, with name, format,
            // script and visibility, is written, and then set back.
            const bool prepared = view->PreparedMode;
            view->PreparedMode = false;
            view->SaveToStream(stream);
            view->PreparedMode = prepared;
        }
    }
    stream.WriteValue<std::uint8_t>(ValuesRecordTag);
    WriteValueBindings(ValueBindings, stream);
    stream.WriteStrings(VariableLines);
}

void TfrReportDocument::SaveToStream(TfrStream &stream)
{
    SetCurrentDocument(this);
    TemplateVersion = CurrentTemplateVersion;
    stream.WriteValue<std::uint8_t>(TemplateVersion);
    WriteTemplateBody(stream);
}

void TfrReportDocument::LoadFromFile(const QString &fileName)
{
    TfrStream stream(ReadWholeFile(fileName));
    ReadNamed(fileName, [&] { LoadFromStream(stream); });
}

void TfrReportDocument::SaveToFile(const QString &fileName)
{
    TfrStream stream;
    SaveToStream(stream);
    WriteWholeFile(fileName, stream.Data());
}

void TfrReportDocument::SaveTemplateFile(const QString &fileName, const QStringList &description, const QByteArray &picture)
{
    SetCurrentDocument(this);
    TemplateVersion = CurrentTemplateVersion;
    TfrStream stream;
    stream.WriteStrings(description);
    // Template file layout: description strings, an int32 offset of the body, a picture flag byte,
    // the picture bytes, then the body without a version byte. Example: with 40 bytes of
    // description and a 100-byte picture, the offset sits at 40, the flag at 44 and the picture at
    // 45 to 144, and 145 is written back at 40.
    const qint64 placeholder = stream.Position();
    stream.WriteValue<std::int32_t>(0);
    stream.WriteValue<std::uint8_t>(picture.isEmpty() ? 0 : 1);
    stream.WriteBytes(picture);
    const qint64 body = stream.Position();
    stream.Seek(placeholder);
    stream.WriteValue<std::int32_t>(static_cast<std::int32_t>(body));
    stream.Seek(body);
    WriteTemplateBody(stream);
    WriteWholeFile(fileName, stream.Data());
}

void TfrReportDocument::LoadTemplateFile(const QString &fileName, QStringList &description, bool full, QByteArray &picture)
{
    TfrStream stream(ReadWholeFile(fileName));
    ReadNamed(fileName, [&] {
        // Template files carry no version byte, so the current version is assumed.
        TemplateVersion = CurrentTemplateVersion;
        const QStringList text = stream.ReadStrings();
        const auto body = stream.ReadValue<std::int32_t>();
        // The offset must lie between the current position and the end; the picture is every byte
        // between the flag and the body.
        if (body < stream.Position() || body > stream.Size())
            throw EReadError();
        QByteArray bitmap;
        if (stream.ReadValue<std::uint8_t>() == 1)
            bitmap = stream.ReadBytes(body - stream.Position());
        // Without full, only the description and picture are returned and the document is
        // untouched; with full, those outputs stay as they were and only the body is read.
        if (!full) {
            description = text;
            picture = bitmap;
            return;
        }
        SetCurrentDocument(this);
        stream.Seek(body);
        ReadTemplateBody(stream);
    });
}

void TfrReportDocument::WriteReportForm(TfrStream &stream)
{
    // Both sides must agree on StoreInDFM: when it is set, the form holds the version and then a
    // length-prefixed full stream, version byte included; otherwise it holds only the version.
    stream.WriteValue<std::int32_t>(CurrentTemplateVersion);
    if (!StoreInDFM)
        return;
    TfrStream body;
    SaveToStream(body);
    stream.WriteValue<std::int32_t>(static_cast<std::int32_t>(body.Size()));
    stream.WriteBytes(body.Data());
}

void TfrReportDocument::ReadReportForm(TfrStream &stream)
{
    // The stored version is read and not used.
    stream.ReadValue<std::int32_t>();
    if (!StoreInDFM)
        return;
    TfrStream body(stream.ReadBytes(stream.ReadValue<std::int32_t>()));
    LoadFromStream(body);
}

// ---------------------------------------------------------------- prepared reports

void TfrReportDocument::LoadPreparedReport(const QString &fileName)
{
    TfrStream stream(ReadWholeFile(fileName));
    ReadNamed(fileName, [&] { PreparedPages.LoadFromStream(stream, this); });
    // Cleared only after a load that did not throw.
    Rebuildable = false;
}

void TfrReportDocument::SavePreparedReport(const QString &fileName)
{
    TfrStream stream;
    PreparedPages.SaveToStream(stream, PrinterSettings->CurrentPrinterName());
    WriteWholeFile(fileName, stream.Data());
}

// ---------------------------------------------------------------- hooks

void TfrReportDocument::EnterRect(QStringList &lines, TfrView &view)
{
    // A large-object data field replaces the output with its value as text through SetContent.
    if (view.DataFieldIsLargeObject())
        view.SetContent(QVariant(view.DataField->Value().ToString()));
}

void TfrReportDocument::RunObjectScript(TfrView &view)
{
    if (view.ScriptLines.isEmpty() || !EngineRunning())
        return;
    TfrEngine &e = Engine();
    QStringList coded, errors;
    e.ReportInterpreter->Compile(view.ScriptLines, coded, errors);
    // A compile error stops the compilation, not the script: the lines coded
    // before it still run.
    e.ScratchLines << errors;
    e.ReportInterpreter->Run(coded);
}

bool TfrReportDocument::ConditionHolds(const QString &condition, TfrView &view)
{
    // The condition holds when the parser's result compares unequal to 0.
    return VarCompare(Engine().ReportParser.Evaluate(condition), Variant(0)) != 0;
}

TfrReportDocument *CurrentDocument()
{
    // nullptr when the engine is not running or its current report is not a TfrReportDocument.
    return EngineRunning() ? dynamic_cast<TfrReportDocument *>(Engine().CurrentReport) : nullptr;
}

void SetCurrentDocument(TfrReportDocument *report)
{
    if (EngineRunning())
        Engine().CurrentReport = report;
}
