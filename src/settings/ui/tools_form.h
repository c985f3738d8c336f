#pragma once
// The settings window: seven pages of controls over the items of the main window's settings
// store, the font choice, the colour schemes with their previews and the file associations.
// One confirmation writes every item in one replacement of the INI file.

#include <QDialog>
#include <QPlainTextEdit>
#include <functional>
#include <string>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace poro {

class TRegManager;
struct TColorScheme;

// A read-only sample of one colour scheme: a short text coloured as an editor colours it.
class TSchemePreview : public QPlainTextEdit {
  Q_OBJECT

 public:
  TSchemePreview(const TColorScheme& scheme, QWidget* parent = nullptr);
  const TColorScheme& Scheme() const { return scheme_; }

 private:
  const TColorScheme& scheme_;
};

class TfmTools : public QDialog {
  Q_OBJECT

 public:
  explicit TfmTools(TRegManager& store, QWidget* parent = nullptr);

  // The page the window opens on: 0 from the settings command, 5 from the file-list pane.
  int SettingsStartPage = 0;

  // Message boxes, the font dialog and what follows a confirmation go through these, so tests
  // script the answers. Texts are UTF-8 as QString.
  std::function<void(const QString& text)> ShowMessage;
  // Asks for a font; true with the chosen name and size when confirmed.
  std::function<bool(QString& name, int& size)> ChooseFont;
  // Runs after the settings were written: applies the scheme and the settings to the window
  // and every editor.
  std::function<void()> OnApplySettings;
  // The program registered for the associations (its real path).
  std::function<QString()> ProgramPath;

  // Loads every control from the store and shows the start page.
  void FormShow();
  // OK (also Enter anywhere in the window): validates, writes every item once, applies.
  bool Button1Click();
  void Button5Click();      // the font button
  void Button6Click();      // adds to the file-list extensions
  void Button7Click();      // removes from the file-list extensions
  void Btn_AddClick();      // adds to the association list
  void Btn_DeleteClick();   // removes from the association list
  void Btn_ExecuteClick();  // registers the associations
  void mx_RadioGroupClick();
  void Cbox_ShowLNumberClick();

  QString FontName() const { return font_name_; }
  int FontSize() const { return font_size_; }

  // The controls, by their names.
  QTabWidget* mx_PageCtrlTools = nullptr;
  // 0 共通設定
  QSpinBox* Ed_Tab = nullptr;
  QCheckBox* Cbox_Tab_Space = nullptr;
  QCheckBox* Cbox_FreeCaret = nullptr;
  QCheckBox* Cbox_TabIndent = nullptr;
  QCheckBox* cbox_ImeMode = nullptr;
  QPushButton* Button5 = nullptr;
  QLabel* lbl_Font = nullptr;
  QCheckBox* cbox_EndKakunin = nullptr;
  // 1 表示
  QCheckBox* Cbox_ShowToolBar = nullptr;
  QCheckBox* Cbox_ShowLNumber = nullptr;
  QCheckBox* Cbox_ShowLZeroNumber = nullptr;
  QCheckBox* Cbox_ShowULine = nullptr;
  QCheckBox* Cbox_Tab_SpaceShow = nullptr;
  QCheckBox* Cbox_EofShow = nullptr;
  // 2 編集
  QCheckBox* Cbox_DeleteZSpace = nullptr;
  QCheckBox* Cbox_DeleteTab = nullptr;
  QCheckBox* Cbox_DeleteLineEndSpace = nullptr;
  QLineEdit* ed_Kai = nullptr;
  // 3 行の折返し
  QCheckBox* Cbox_Orikaeshi = nullptr;
  QSpinBox* Ed_Orikaeshi = nullptr;
  QCheckBox* Cbox_Kudoku = nullptr;
  QLineEdit* edt_KuDokuTen = nullptr;
  QCheckBox* Cbox_Oidashi = nullptr;
  QLineEdit* edt_PreKinsoku = nullptr;
  QLineEdit* edt_SaKinsoku = nullptr;
  QCheckBox* Cbox_Eibun = nullptr;
  // 4 色設定
  TSchemePreview* ConfigEditorW = nullptr;
  TSchemePreview* ConfigEditorB = nullptr;
  QGroupBox* mx_RadioGroup = nullptr;
  QButtonGroup* mx_RadioButtons = nullptr;
  // 5 キーワードの設定
  QLineEdit* Ed_Comment = nullptr;
  QLineEdit* Quo = nullptr;
  QListWidget* lb_ExpSfix = nullptr;
  QLineEdit* ed_EXSfix = nullptr;
  QPushButton* Button6 = nullptr;
  QPushButton* Button7 = nullptr;
  // 6 関連付け
  QLineEdit* Ed_Sfix = nullptr;
  QPushButton* Btn_Add = nullptr;
  QListWidget* mx_LBSFix = nullptr;
  QPushButton* Btn_Edit = nullptr;
  QPushButton* Btn_Delete = nullptr;
  QPushButton* Btn_Execute = nullptr;
  // Below the pages
  QPushButton* Button1 = nullptr;  // OK
  QPushButton* Button2 = nullptr;  // キャンセル

  // Limits of the spin edits. The wrap width stops at the widest the editor accepts.
  static constexpr int kTabMin = 2, kTabMax = 8;
  static constexpr int kWrapMin = 20, kWrapMax = 250;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildPages();
  bool AddExtension(QLineEdit* edit, QListWidget* list);
  int ClampedSpinValue(QSpinBox* spin) const;

  TRegManager& store_;
  QString font_name_;
  int font_size_ = 9;
};

}  // namespace poro
