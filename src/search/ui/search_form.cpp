// The search window with its two pages, history and options.
#include "search/ui/search_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/cp932_codec.h"
#include "settings/reg_manager.h"

namespace poro {
namespace {

// Turns a Shift-JIS byte string (the suggested word or a history item) into a QString by way of
// UTF-8. Every item that reaches either combo box passes through here.
QString FromSjis(const std::string& s) {
  return QString::fromStdString(Cp932::DecodeToUtf8(s));
}

}  // namespace

// The signals are connected only at the end. That way, filling both pattern boxes from the
// settings and the suggestion does not echo edits from one box into the other.
TFormSearch::TFormSearch(TRegManager& store, const std::string& suggested, QWidget* parent)
    : QDialog(parent), store_(store) {
  setObjectName(QStringLiteral("FormSearch"));
  setWindowTitle(QStringLiteral("検索"));
  auto* outer = new QVBoxLayout(this);
  PC_Kensaku = new QTabWidget(this);
  PC_Kensaku->setObjectName(QStringLiteral("PC_Kensaku"));
  outer->addWidget(PC_Kensaku);

  // Page "検索".
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("TS_Kensaku"));
  auto* v = new QVBoxLayout(page);
  auto* label = new QLabel(QStringLiteral("検索文字列(&T):"), page);
  ComboBox1 = new QComboBox(page);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  // NoInsert keeps Enter from adding the typed text to the list. The list changes only when
  // OkClick rebuilds it from the history.
  ComboBox1->setEditable(true);
  ComboBox1->setInsertPolicy(QComboBox::NoInsert);
  ComboBox1->setMinimumWidth(320);
  // The buddy makes the label's mnemonic move focus to the pattern box.
  label->setBuddy(ComboBox1);
  v->addWidget(label);
  v->addWidget(ComboBox1);
  auto* row = new QHBoxLayout;
  auto* options = new QGroupBox(QStringLiteral("オプション"), page);
  auto* ov = new QVBoxLayout(options);
  chkMatchCase = new QCheckBox(QStringLiteral("大/小文字の区別(&C)"), options);
  chkWholeWord = new QCheckBox(QStringLiteral("ワード検索(&W)"), options);
  chkNoMatchZenkaku = new QCheckBox(QStringLiteral("全角・半角を区別しない(&Z)"), options);
  chkIncludeCRLF = new QCheckBox(QStringLiteral("改行・スペースを無視(&L)"), options);
  // These two boxes are hidden and the constructor leaves them unchecked. Options() therefore
  // passes false for both unless something else checks them.
  chkNoMatchZenkaku->hide();
  chkIncludeCRLF->hide();
  for (QCheckBox* c : {chkMatchCase, chkWholeWord, chkNoMatchZenkaku, chkIncludeCRLF})
    ov->addWidget(c);
  RadioGroup1 = new QGroupBox(QStringLiteral(" 検索方向 "), page);
  RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
  auto* rv = new QVBoxLayout(RadioGroup1);
  rbBackward = new QRadioButton(QStringLiteral("後方(&B)"), RadioGroup1);
  rbForward = new QRadioButton(QStringLiteral("前方(&D)"), RadioGroup1);
  rv->addWidget(rbBackward);
  rv->addWidget(rbForward);
  row->addWidget(options);
  row->addWidget(RadioGroup1);
  v->addLayout(row);
  v->addStretch();
  PC_Kensaku->addTab(page, QStringLiteral("検索"));

  // Page "ファイル検索".
  auto* files = new QWidget;
  files->setObjectName(QStringLiteral("TS_FileKensaku"));
  auto* fv = new QVBoxLayout(files);
  fv->addWidget(new QLabel(QStringLiteral("検索文字列"), files));
  ComboBox2 = new QComboBox(files);
  ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
  ComboBox2->setEditable(true);
  ComboBox2->setInsertPolicy(QComboBox::NoInsert);
  fv->addWidget(ComboBox2);
  FileOptions = new QGroupBox(QStringLiteral("オプション"), files);
  auto* fo = new QVBoxLayout(FileOptions);
  auto* width = new QCheckBox(QStringLiteral("全角/半角文字の区別(&C)"), FileOptions);
  // Nothing in this class reads this checkbox. Button2Click uses only the ComboBox2 text.
  width->setEnabled(false);
  fo->addWidget(width);
  FileOptions->setEnabled(false);
  fv->addWidget(FileOptions);
  Button2 = new QPushButton(QStringLiteral("OK"), files);
  Button2->setObjectName(QStringLiteral("Button2"));
  fv->addWidget(Button2, 0, Qt::AlignRight);
  fv->addStretch();
  PC_Kensaku->addTab(files, QStringLiteral("ファイル検索"));

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  btnOK = new QPushButton(QStringLiteral("OK"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setDefault(true);
  Button1 = new QPushButton(QStringLiteral("キャンセル"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  buttons->addWidget(btnOK);
  buttons->addWidget(Button1);
  outer->addLayout(buttons);

  // The stored options and history; the suggestion wins over the history's first item.
  settings_ = ReadSearchSettings(store_);
  chkMatchCase->setChecked(settings_.MatchCase);
  chkWholeWord->setChecked(settings_.WholeWord);
  (settings_.Direction == 0 ? rbBackward : rbForward)->setChecked(true);
  // Both boxes receive the same items in the same order, so index 0 means the same history entry
  // in each.
  for (const std::string& h : settings_.History) {
    ComboBox1->addItem(FromSjis(h));
    ComboBox2->addItem(FromSjis(h));
  }
  const QString suggestion = FromSjis(suggested);
  // Example: a suggestion of "abc" puts "abc" in both boxes. An empty suggestion with history
  // ["x","y"] shows "x". An empty suggestion with no history leaves both boxes empty.
  if (!suggestion.isEmpty() || settings_.History.empty()) {
    ComboBox1->setEditText(suggestion);
    ComboBox2->setEditText(suggestion);
  } else {
    ComboBox1->setCurrentIndex(0);
    ComboBox2->setCurrentIndex(0);
  }
  // Selecting the text lets the first keystroke replace the suggested pattern.
  ComboBox1->lineEdit()->selectAll();
  ComboBox1->setFocus();

  // The two pattern boxes follow each other.
  connect(ComboBox1, &QComboBox::editTextChanged, this, [this](const QString& t) {
    // setEditText on the other box emits that box's editTextChanged. The flag drops that echo so
    // the two handlers do not call each other back and forth.
    if (syncing_) return;
    syncing_ = true;
    ComboBox2->setEditText(t);
    syncing_ = false;
  });
  connect(ComboBox2, &QComboBox::editTextChanged, this, [this](const QString& t) {
    if (syncing_) return;
    syncing_ = true;
    ComboBox1->setEditText(t);
    syncing_ = false;
  });
  connect(PC_Kensaku, &QTabWidget::currentChanged, this, [this](int) {
    ComboBox1->lineEdit()->selectAll();
    ComboBox2->lineEdit()->selectAll();
  });
  connect(btnOK, &QPushButton::clicked, this, [this] {
    // The dialog closes only when OkClick succeeds. After a refused pattern it stays open with the
    // text still in place.
    if (OkClick()) accept();
  });
  // Cancel skips WriteBack, so option changes made in the window are not stored.
  connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

std::string TFormSearch::Encoded(const QString& text) {
  // On failure, EncodeUtf8 reports the character it could not encode here. That character is
  // appended as UTF-8 to build the message.
  char32_t refused = 0;
  if (auto s = Cp932::EncodeUtf8(text.toStdString(), &refused)) return *s;
  // ShowMessage is optional. Without it the refusal is silent, and callers see only the empty
  // result.
  if (ShowMessage) {
    std::string name;
    AppendUtf8(name, refused);
    ShowMessage("検索文字列の「" + name + "」はShift-JISで表せません。");
  }
  return {};
}

// Cases: empty text leaves chosen_ empty and returns true, so the dialog accepts with no pattern.
// Text that cannot be encoded also leaves chosen_ empty but returns false.
bool TFormSearch::OkClick() {
  const QString text = ComboBox1->currentText();
  chosen_.clear();
  bool ok = true;
  if (!text.isEmpty()) {
    chosen_ = Encoded(text);
    ok = !chosen_.empty();
    if (ok) {
      AddToHistory(settings_.History, chosen_);
      // Only ComboBox1 is rebuilt, so the chosen pattern shows at index 0. ComboBox2 keeps the
      // list loaded by the constructor.
      ComboBox1->clear();
      for (const std::string& h : settings_.History)
        ComboBox1->addItem(FromSjis(h));
      ComboBox1->setCurrentIndex(0);
    }
  }
  // WriteBack runs on every path, including a refusal. The options and history are therefore
  // stored even while the window stays open.
  WriteBack();
  return ok;
}

void TFormSearch::WriteBack() {
  settings_.MatchCase = chkMatchCase->isChecked();
  settings_.WholeWord = chkWholeWord->isChecked();
  settings_.Direction = rbBackward->isChecked() ? 0 : 1;
  // This stores the whole settings_, which carries the history updated by OkClick.
  WriteSearchSettings(store_, settings_);
}

TSearchOptions TFormSearch::Options() const {
  // Works on a copy, so settings_ is left as it was. The options reflect the controls at the
  // moment of the call, whether or not OK was pressed.
  TSearchSettings s = settings_;
  s.MatchCase = chkMatchCase->isChecked();
  s.WholeWord = chkWholeWord->isChecked();
  s.Direction = rbBackward->isChecked() ? 0 : 1;
  return SearchOptionsOf(s, chkNoMatchZenkaku->isChecked(), chkIncludeCRLF->isChecked());
}

void TFormSearch::Button2Click() {
  // An empty box or a refused key yields an empty string, so nothing is listed.
  const std::string key = Encoded(ComboBox2->currentText());
  // The window is hidden before the listing runs and then rejected. The caller sees a cancelled
  // dialog, and the options are not written back.
  hide();
  if (!key.empty() && OnListAll) OnListAll(key);
  reject();
}

}  // namespace poro
