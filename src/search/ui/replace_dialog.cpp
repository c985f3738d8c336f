// The replace dialog's controls; its buttons call the owner's handlers.
#include "search/ui/replace_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/cp932_codec.h"

namespace poro {
namespace {

// Encodes the field's UTF-8 text as CP932. If any character cannot be encoded, out is left
// untouched and false is returned.
bool Encode(const QLineEdit* edit, std::string& out) {
  auto s = Cp932::EncodeUtf8(edit->text().toStdString());
  if (!s) return false;
  out = std::move(*s);
  return true;
}

}  // namespace

// The dialog is modeless. Each button calls its owner's handler only once that handler has been
// set, so clicks before then do nothing.
TReplaceDialog::TReplaceDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("mx_ReplaceDialog"));
  setWindowTitle(QStringLiteral("置換"));
  setModal(false);
  auto* grid = new QGridLayout(this);
  FindEdit = new QLineEdit(this);
  FindEdit->setObjectName(QStringLiteral("FindText"));
  ReplaceEdit = new QLineEdit(this);
  ReplaceEdit->setObjectName(QStringLiteral("ReplaceText"));
  auto* find_label = new QLabel(QStringLiteral("検索する文字列(&N):"), this);
  auto* replace_label = new QLabel(QStringLiteral("置換後の文字列(&P):"), this);
  // With the buddies set, Alt+N and Alt+P move focus to the two fields.
  find_label->setBuddy(FindEdit);
  replace_label->setBuddy(ReplaceEdit);
  grid->addWidget(find_label, 0, 0);
  grid->addWidget(FindEdit, 0, 1);
  grid->addWidget(replace_label, 1, 0);
  grid->addWidget(ReplaceEdit, 1, 1);
  FindEdit->setMinimumWidth(260);
  auto* buttons = new QVBoxLayout;
  FindButton = new QPushButton(QStringLiteral("次を検索(&F)"), this);
  ReplaceButton = new QPushButton(QStringLiteral("置換して次に(&R)"), this);
  ReplaceAllButton = new QPushButton(QStringLiteral("すべて置換(&A)"), this);
  CancelButton = new QPushButton(QStringLiteral("キャンセル"), this);
  // Enter in either field runs 次を検索.
  FindButton->setDefault(true);
  for (QPushButton* b : {FindButton, ReplaceButton, ReplaceAllButton, CancelButton})
    buttons->addWidget(b);
  buttons->addStretch();
  // The button column spans three rows, and the stretch on row 2 takes the spare height, so the
  // two fields stay at the top.
  grid->addLayout(buttons, 0, 2, 3, 1);
  grid->setRowStretch(2, 1);
  connect(FindButton, &QPushButton::clicked, this, [this] {
    if (OnFind) OnFind();
  });
  connect(ReplaceButton, &QPushButton::clicked, this, [this] {
    if (OnReplace) OnReplace();
  });
  connect(ReplaceAllButton, &QPushButton::clicked, this, [this] {
    if (OnReplaceAll) OnReplaceAll();
  });
  // Cancel goes through reject and so reaches done, which calls OnClosed.
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

bool TReplaceDialog::FindText(std::string& out) const {
  return Encode(FindEdit, out);
}

bool TReplaceDialog::ReplaceText(std::string& out) const {
  return Encode(ReplaceEdit, out);
}

// The Shift-JIS text is shown as Unicode and selected, so typing replaces it at once.
void TReplaceDialog::SetFindText(const std::string& sjis) {
  FindEdit->setText(QString::fromStdString(Cp932::DecodeToUtf8(sjis)));
  FindEdit->selectAll();
}

// Accept, reject, Cancel and Escape all pass through done; OnClosed runs after the base class has
// closed the dialog.
void TReplaceDialog::done(int result) {
  QDialog::done(result);
  if (OnClosed) OnClosed();
}

}  // namespace poro
