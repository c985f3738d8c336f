// The main window's macro-window command.
#include "app/mx_form.h"
#include "macro/ui/fm_zad.h"

namespace poro {

// The window is made on first use and kept; its parent is this window. It receives a function that
// returns the active editor, not a fixed editor.
Tfm_ZAD* Tmx_form::fm_ZAD() {
  if (!fm_zad_)
    fm_zad_ = new Tfm_ZAD(
        *ws_, [this] { return ActiveEditor(); }, *dialogs_, this);
  return fm_zad_;
}

void Tmx_form::al_ZADExecute() {
  Tfm_ZAD* w = fm_ZAD();
  w->show();
  w->raise();
  w->activateWindow();
}

}  // namespace poro
