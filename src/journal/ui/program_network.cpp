/*
 * Wires the journal's network callbacks to the program's exported plug-in functions, so the
 * journal reads the live branch tables and names through those calls.
 */
#define TUNVEX_API_QUALIFIED
#include "journal/ui/program_network.h"

#include "model/plugin_api.h"
#include "platform/codepage.h"

#include <QtCore/QByteArray>

TJournalNetwork ProgramNetwork()
{
    TJournalNetwork net;
    net.ValidItemIndex = [](int n) { return tunvex_api::ValidItemIndex(n) != 0; };
    net.GetBranchInfoBlock = [] {
        tunvex_api::BranchInfoBlock block{};
        tunvex_api::GetBranchInfoBlock(&block);
        // Each exported pointer starts at item 1, so index 0 of these tables is branch 1.
        return TJournalBranchTables{block.BranchNo, block.BranchQ, block.BranchStartTemp, block.BranchArea,
                                    block.BranchEndTemp};
    };
    // The program's text is copied at once: it lives only until the name changes.
    net.GetBranchName = [](int n) { return DecodeCp1251(QByteArray(tunvex_api::GetBranchName(n))); };
    return net;
}
