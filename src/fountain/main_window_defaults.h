#pragma once
// The main window's default colouring: its reserved words and the recognisers, bracket and
// colours it gives the default fountain.

#include <string>
#include <vector>

namespace poro {

class TEditorFountain;

// The main window's default reserved words, in the order given (the fountain sorts them).
const std::vector<std::string>& MainWindowReserveWords();
// Gives a fountain the main window's defaults: recognisers, the "/*" "*/" bracket, colours and
// reserved words.
void SetMainWindowDefaults(TEditorFountain& fountain);

}  // namespace poro
