#include "calc/ui/fan_commands.h"

#include "calc/ui/air_commands.h"
#include "calc/ui/frm_edit_fan.h"
#include "model/branch_values.h"
#include "model/network.h"
#include "platform/numbers.h"
#include "scheme/ui/frm_branch.h"
#include "shell/ui/frm_main.h"

#include <QtWidgets/QLineEdit>

#include <cmath>

void EditBranchFanCommand(TfrmBranch &dialog, const QString &fansFolder, const TNormalAirAccess &normalAir)
{
    TBranchForm &form = dialog.Form();
    const std::unique_ptr<TNetworkTables> normal = normalAir.Copy ? normalAir.Copy() : nullptr;
    TNetworkTables &t = normal ? *normal : form.Tables();
    const int n = form.Branch;
    // The stored values, not what the edits hold now.
    double h = t.BranchAuxDepression[n];
    double r = t.BranchR[n];
    double q = std::fabs(t.BranchQ[n]);
    TInstFanList &fans = form.Document().InstalledFans;
    QString name;
    int curve = 0;
    int efficiency = DefaultFanEfficiency;
    // Only the branch's own fan: an entry left by a branch deleted at its
    // number is not its.
    if (fans.FindBranchFan(form.Tables(), n)) {
        name = fans.GetFanName();
        curve = fans.GetCurveIndex();
        efficiency = fans.GetEfficiency();
    }
    // This editor's own state: one opened over it (from a window that a
    // failed solve of its fit opens) has its own.
    TFanEditor editor;
    editor.Tables = &t;
    editor.Catalogue.Folder = fansFolder;
    if (normal)
        editor.NetworkCopy = normalAir.Copy;
    // The dialog follows the branch itself, so that it shows its number now.
    editor.FollowBranch = [&dialog] { return dialog.BranchAfter(); };
    // A characteristic the editor deletes takes the fans installed on it
    // with it, and those after it follow it to its index now.
    editor.CurvesMoved = [&form](const QString &type, const std::vector<int> &moves) {
        form.Document().InstalledFans.FollowCurves(type, moves);
    };
    if (!EditBranchFan(&dialog, editor, n, name, h, r, q, curve, efficiency))
        return;
    // A window opened over the editor may have renumbered or deleted the
    // branch: the entry written is its own, found now.
    const int branch = dialog.BranchAfter();
    if (!branch)
        return;
    // The installed fan names what the parameters handed back were fitted
    // on, the characteristic's index as the editor shows it in the type's
    // file now; a fit that found no point leaves it as it is. It is the
    // dialog's to store on its OK: its "Отмена" leaves the fans as they were.
    if (const std::optional<TFanChoice> &from = editor.ParametersFrom())
        form.HoldFan(from->TypeName, from->Curve, from->Efficiency);
    // A fit that found no working point leaves the fan's parameters as they
    // were, as the editor said: the fields stay as they are, and so does
    // what they store.
    if (editor.KeepsOpenedParameters()) {
        form.Modified = true;
        form.DropFittedFlows();
        return;
    }
    // The editor hands the depression and the flow back as the branch is
    // stored now (turned meanwhile in a window over it, as it is drawn now):
    // a fan drawn against its air drives it from the end to the start.
    // Turned in the dialog since, the fields show the dialog's drawing.
    if (form.Reversed) {
        h = -h;
        q = -q;
    }
    dialog.edAirDebt->setText(FormatFixedPD(q, 7, 2));
    dialog.edAuxDepr->setText(FormatFixedPD(h, 9, 4));
    dialog.edRes->setText(FormatFixedPD(r, 12, 8));
    dialog.xqeDepr->setText(FormatFixedPD(BranchDepressionDrop(r, q, h), 9, 4));
    form.Modified = true;
    // On the dialog's OK the network takes the air of the fit's last solve,
    // as the fan then drives it: the normal air a fire model keeps aside
    // when the fit solved that, so that the model leaves it whole.
    if (editor.FittedFlows)
        form.HoldFittedFlows(*editor.FittedFlows, normal ? normalAir.StoreFlows : TBranchForm::TFlowStore{});
    else
        form.DropFittedFlows();
}

void InstallFanEditor(TfrmMain &mainWindow)
{
    TfrmMain *w = &mainWindow;
    BranchDialogHooks.Fan = [w](TfrmBranch &dialog) {
        if (CanReleaseFireModel(*w, &dialog) && !ReleaseFireModel(*w))
            return;
        TNormalAirAccess normalAir;
        if (FireModelHooks.Exists && FireModelHooks.Exists()) {
            normalAir.Copy = [w] { return NormalAirCopy(*w); };
            normalAir.StoreFlows = [](const TTable<double> &q) {
                if (!FireModelHooks.Exists() || !FireModelHooks.TakeNormalFlows)
                    return false;
                FireModelHooks.TakeNormalFlows(q);
                return true;
            };
        }
        EditBranchFanCommand(dialog, w->GetFansFolder(), normalAir);
        // An edit made in a window over the dialog after the fit leaves its
        // flows those of another network.
        QObject::connect(w, &TfrmMain::networkEdited, &dialog, [&dialog] { dialog.Form().DropFittedFlows(); });
    };
}
