#pragma once
// The item table of the main window's settings store.

namespace poro {

class TRegItems;

// Appends every item of the main window's store, with its section, ident and default as the
// settings file holds them (Shift-JIS).
void AddMainRegItems(TRegItems& items);

}  // namespace poro
