// Loads that change the grid only whole: one that fails part-way leaves it as it was.
#include <new>

#include "components/grid/Ravgrid.h"

AnsiString TRavArodozIdad::NoMemoryToLoad(const AnsiString& What) { return "Not enough memory to load " + What; }

void TRavArodozIdad::LoadWhole(const AnsiString& What, const std::function<void()>& Load)
{
    if (Store().Journaling()) {
        Load(); // within another load, which undoes both
        return;
    }
    const AnsiString noMemory = NoMemoryToLoad(What);
    TShape shape;
    try {
        shape = Shape();
        Store().BeginJournal();
    } catch (const std::bad_alloc&) {
        throw VEvoRaraVedad(noMemory);
    }
    const int limit = DisplTextRowLimit();
    try {
        Load();
    } catch (...) {
        // Putting back frees what the load took, so it needs no memory of its own.
        Store().RollBack();
        SetDisplTextRowLimit(limit);
        RestoreShape(shape);
        FloatFooterUpdate();
        try {
            throw;
        } catch (const std::bad_alloc&) {
            throw VEvoRaraVedad(noMemory);
        }
    }
    Store().EndJournal();
}
