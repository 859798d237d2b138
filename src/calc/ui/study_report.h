#pragma once
// The report component of the study windows: loads the template of what is
// shown, previews it over the window's record source or opens it in the
// designer, and writes a template back only to the file it belongs to, so
// that saving never puts an empty template, or another study's, over a file.
#include "report/report.h"

#include <functional>
#include <vector>

class TStudyReport
{
public:
    using TGetValue = std::function<bool(const QString &name, Variant &value)>;
    // owner: the window's name, under which the templates find the record sources.
    TStudyReport(const QString &owner, std::vector<TfrDataset *> datasets, TGetValue getValue);

    TfrReport frMain;

    // Whether a preview can be shown at all (the preview window is installed).
    static bool CanShow();
    // Whether the designer is there to open a template in.
    static bool CanDesign();
    // Loads file and previews the report. A missing file is named in a
    // warning, a file that cannot be read raises with its name; in both cases
    // no template is left to save.
    void Show(const QString &file);
    // Loads file as Show does and opens the designer on it. The designer may
    // leave another template in the component ("Открыть") or one of no file
    // yet ("Создать"); the component then holds that one.
    void Design(const QString &file);
    // Whether the component holds a template to save.
    bool CanSave() const { return m_holds; }
    // The file the component's template belongs to; empty when it has none.
    const QString &LoadedFile() const { return m_loaded; }
    // "Сохранить" of the study whose own template is file: writes the held
    // template to the file it belongs to; one of no file replaces the
    // study's own only when the user agrees. False when nothing was written.
    bool Save(const QString &file);

private:
    void Register();
    bool Load(const QString &file);
    QString m_owner;
    std::vector<TfrDataset *> m_datasets;
    QString m_loaded;
    bool m_holds = false;
};
