/*
 * Wraps one report component, `frMain`, for a study window. The component and its datasets are
 * registered once under the owner's name. `Load` records which file the component holds
 * (`m_loaded`) and whether it holds a template at all (`m_holds`). `Show` and `Design` run only
 * when their hook is installed. `Save` writes back only to the recorded file, or asks before using
 * the study's own file.
 */
#include "calc/ui/study_report.h"

#include "platform/prompt.h"
#include "report/engine.h"
#include "report/ui/report_chooser.h"

#include <QtCore/QFileInfo>

TStudyReport::TStudyReport(const QString &owner, std::vector<TfrDataset *> datasets, TGetValue getValue)
    : m_owner(owner), m_datasets(std::move(datasets))
{
    frMain.Name = QStringLiteral("frMain");
    frMain.OwnerName = owner;
    // The callback's bool result is dropped; the component only receives the value.
    frMain.OnGetValue = [getValue = std::move(getValue)](const QString &name, Variant &value) { getValue(name, value); };
}

bool TStudyReport::CanShow() { return bool(ReportChooserHooks.Preview); }

void TStudyReport::Register()
{
    // Registration happens once per owner name, on the first load.
    if (Engine().Components.HasForm(m_owner))
        return;
    Engine().Components.Register(m_owner, &frMain);
    for (TfrDataset *ds : m_datasets)
        Engine().Components.Register(m_owner, ds);
}

bool TStudyReport::CanDesign() { return bool(ReportChooserHooks.Design); }

bool TStudyReport::Load(const QString &file)
{
    Register();
    // A failed load may leave the component half filled: it no longer holds
    // the template of any file.
    m_loaded.clear();
    m_holds = false;
    if (!QFileInfo(file).isFile()) {
        ShowMessageBox(LookupText(QStringLiteral("Не найден шаблон отчёта") + u'\r' + file), QString(),
                       mb::Ok | mb::IconWarning);
        return false;
    }
    frMain.LoadFromFile(file);
    m_loaded = file;
    m_holds = true;
    return true;
}

void TStudyReport::Show(const QString &file)
{
    if (CanShow() && Load(file))
        ReportChooserHooks.Preview(frMain);
}

void TStudyReport::Design(const QString &file)
{
    if (CanDesign() && Load(file))
        m_loaded = ReportChooserHooks.Design(frMain, file);
}

bool TStudyReport::Save(const QString &file)
{
    if (!m_holds)
        return false;
    // A template with no file is written to the study's file only after the user says Yes.
    if (m_loaded.isEmpty()) {
        if (ShowMessageBox(LookupText(QStringLiteral("Заменить шаблон отчёта")) + u'\r' + file + u'\r'
                               + LookupText(QStringLiteral("шаблоном из дизайнера?")),
                           LookupText(QStringLiteral("Подтверждение")), mb::YesNo | mb::IconQuestion)
            != idYes)
            return false;
        m_loaded = file;
    }
    frMain.SaveToFile(m_loaded);
    return true;
}
