/*
 * Turns fields chosen in the wizard into text objects placed on a page, and maps template names to
 * and from .frt paths. InsertedFields gives each field a caption, a width in characters and a
 * bracketed data text. LayOutInsertedFields turns those into grid-aligned rectangles, using a
 * width measure that the caller supplies. AppendPlacedTexts then makes one selected memo view per
 * rectangle, each with a unique name, and the page owns it. The template helpers read an empty
 * folder name as the start folder and add or drop the .frt extension.
 */
#include "designer/wizard_layout.h"

#include "platform/paths.h"
#include "report/dataset.h"
#include "report/report_document.h"
#include "report/report_page.h"
#include "report/template_list.h"

#include <QtCore/QFileInfo>

std::vector<TInsertedField> InsertedFields(const QString &dataSetName, const TDataSet *dataSet,
                                           const QStringList &fieldNames)
{
    std::vector<TInsertedField> fields;
    for (const QString &name : fieldNames) {
        TInsertedField f;
        // Without a data set or a matching field, the caption is the bare name and the width falls
        // back to 10.
        const TField *field = dataSet ? dataSet->FindField(name) : nullptr;
        f.Caption = field ? field->DisplayLabel() : name;
        f.Width = field ? field->DisplayWidth() : 0;
        if (f.Width <= 0 || f.Width > 255)
            f.Width = 10;
        // Data set "Orders" and field "Qty" give [Orders."Qty"].
        f.DataText = u'[' + dataSetName + QStringLiteral(".\"") + name + QStringLiteral("\"]");
        fields.push_back(f);
    }
    return fields;
}

std::vector<TPlacedText> LayOutInsertedFields(const std::vector<TInsertedField> &fields,
                                              const TWizardOptions &options,
                                              const std::function<int(const QString &, bool bold)> &textWidth)
{
    const int grid = options.Grid > 0 ? options.Grid : 1;
    // Rounds down to a grid multiple: with a grid of 4, 30 becomes 28.
    const auto toGrid = [grid](int w) { return w / grid * grid; };
    std::vector<TPlacedText> placed;
    int x = 0, y = 0;
    for (const TInsertedField &field : fields) {
        // Characters times the width of "=": 10 characters at 7 px each give 70, which is 68 on a
        // grid of 4.
        const int dataWidth = toGrid(field.Width * textWidth(QStringLiteral("="), false));
        TPlacedText first{options.Headers ? field.Caption : field.DataText, x, y, 0, options.ObjectHeight,
                          options.Headers};
        // The header is measured in bold, with three trailing spaces as padding.
        first.Width = options.Headers ? toGrid(textWidth(field.Caption + QStringLiteral("   "), true)) : dataWidth;
        placed.push_back(first);
        if (options.Headers) {
            TPlacedText data{field.DataText, x, y, dataWidth, options.ObjectHeight, false};
            // Vertical layouts put the data to the right of the header, otherwise below it; either
            // way the gap is two grid steps.
            if (options.Vertical)
                data.Left = x + first.Width + 2 * grid;
            else
                data.Top = y + 2 * grid + first.Height;
            placed.push_back(data);
        }
        // Advances past the last object placed, which is the data text when there are headers.
        const TPlacedText &last = placed.back();
        if (options.Vertical)
            y += last.Height + grid;
        else
            x += last.Width + grid;
        // Overflow is checked after advancing: past the width, a new row starts 72 lower; past the
        // height, a new column starts 144 to the right at the top.
        if (x > options.SurfaceWidth) {
            x = 0;
            y += 72;
        }
        if (y > options.SurfaceHeight) {
            y = 0;
            x += 144;
        }
    }
    return placed;
}

namespace {
bool NameTaken(const TfrPage &page, const QString &name)
{
    const TfrReportDocument *report = CurrentDocument();
    // Report names are looked up with FindObject; page objects are compared without regard to
    // case.
    if (report && report->FindObject(name))
        return true;
    for (const auto &view : page.TemplateObjects)
        if (view->Name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
} // namespace

std::vector<TfrMemoView *> AppendPlacedTexts(TfrPage &page, const std::vector<TPlacedText> &texts,
                                             const QString &fontName, int fontSize)
{
    std::vector<TfrMemoView *> made;
    for (const TPlacedText &text : texts) {
        auto memo = std::make_unique<TfrMemoView>();
        // Unique in the current report and on this page, which need not be
        // one of the report's (a prepared page being edited).
        memo->CreateUniqueName();
        // Appends 1, 2, … to BaseName until the name is free on both the report and the page.
        for (int n = 1; NameTaken(page, memo->Name); ++n)
            memo->Name = memo->BaseName + QString::number(n);
        memo->Left = text.Left;
        memo->Top = text.Top;
        memo->Width = text.Width;
        memo->Height = text.Height;
        memo->FontName = fontName;
        memo->FontSize = fontSize;
        memo->FontStyle = text.Bold ? 2 : 0;
        memo->Lines = QStringList{text.Text};
        memo->Selected = true;
        made.push_back(memo.get());
        // The page takes ownership; the returned pointers stay valid only while the page holds the
        // objects.
        page.TemplateObjects.push_back(std::move(memo));
    }
    return made;
}

QStringList TemplateNames(const QString &folder)
{
    std::vector<TTemplateRow> rows;
    // Only *.frt matches are listed, shown without their extension.
    FindReportTemplates(folder.isEmpty() ? StartFolder() : folder, QStringLiteral("*.frt"), rows);
    QStringList names;
    for (const TTemplateRow &row : rows)
        names << QFileInfo(row.File).completeBaseName();
    return names;
}

QString TemplatePath(const QString &folder, const QString &name)
{
    return (folder.isEmpty() ? StartFolder() : folder) + u'/' + name + QStringLiteral(".frt");
}

QString TemplateSavePath(const QString &chosenFile)
{
    const QFileInfo chosen(chosenFile);
    // "/t/report.xyz" becomes "/t/report.frt"; completeBaseName drops only the last extension.
    return TemplatePath(chosen.path(), chosen.completeBaseName());
}
