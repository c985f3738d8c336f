#pragma once
// The search window: page "検索" with the pattern, its history, the options and the direction,
// and page "ファイル検索" that lists every line holding a key in all open documents. Its
// settings and history live in "PoroEditorKensaku.ini" (workspace/search_state).

#include <QDialog>
#include <functional>
#include <string>

#include "search/search_buffer.h"
#include "workspace/search_state.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace poro {

class TRegManager;

class TFormSearch : public QDialog {
  Q_OBJECT

 public:
  // `store` holds the items of AddSearchRegItems; `suggested` (Shift-JIS) is the word at the
  // caret, which wins over the history's first item.
  TFormSearch(TRegManager& store, const std::string& suggested, QWidget* parent = nullptr);

  // OK: the pattern becomes the chosen one (and the top of the history); the controls and the
  // history are written back in every case. False when the pattern cannot be written in
  // Shift-JIS.
  bool OkClick();
  // The list-all button of page "ファイル検索": hands the key to OnListAll and closes the window
  // as cancelled, so no ordinary search follows.
  void Button2Click();

  const std::string& ChosenPattern() const { return chosen_; }  // Shift-JIS, empty: none
  TSearchOptions Options() const;
  const TSearchSettings& Settings() const { return settings_; }

  // Lists the lines holding the key (Shift-JIS) in all open documents.
  std::function<void(const std::string& key)> OnListAll;
  // A refusal to show (a pattern with a character that has no Shift-JIS form).
  std::function<void(const std::string& text)> ShowMessage;

  QTabWidget* PC_Kensaku = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QCheckBox* chkMatchCase = nullptr;
  QCheckBox* chkWholeWord = nullptr;
  QCheckBox* chkNoMatchZenkaku = nullptr;
  QCheckBox* chkIncludeCRLF = nullptr;
  QGroupBox* RadioGroup1 = nullptr;
  QRadioButton* rbBackward = nullptr;
  QRadioButton* rbForward = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* Button1 = nullptr;
  QComboBox* ComboBox2 = nullptr;
  QPushButton* Button2 = nullptr;
  QGroupBox* FileOptions = nullptr;

 private:
  void WriteBack();
  std::string Encoded(const QString& text);

  TRegManager& store_;
  TSearchSettings settings_;
  std::string chosen_;
  bool syncing_ = false;
};

}  // namespace poro
