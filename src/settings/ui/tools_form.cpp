// The settings window.
#include "settings/ui/tools_form.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSpinBox>
#include <QSyntaxHighlighter>
#include <QTabWidget>
#include <QVBoxLayout>
#include <optional>

#include "platform/cp932_codec.h"
#include "settings/file_association.h"
#include "settings/reg_batch.h"
#include "settings/reg_manager.h"
#include "settings/ui/color_schemes.h"

namespace poro {
namespace {

// Every text read from the store passes through here: Shift-JIS (CP932) bytes become UTF-8, and
// then a QString.
QString FromSjis(const std::string& s) {
  return QString::fromStdString(Cp932::DecodeToUtf8(s));
}

// Callers treat an empty result as text that Shift-JIS cannot hold, and refuse to store it.
std::optional<std::string> ToSjis(const QString& s) {
  return Cp932::EncodeUtf8(s.toStdString());
}

// A TColor holds red in its low byte, green in the next and blue in the third, so 0x00FF8000 gives
// QColor(0x00, 0x80, 0xFF). clNone, and any value with all clSystemColor bits set, give an invalid
// QColor, meaning "not set".
QColor ToQColor(TColor c) {
  if (c == clNone || (c & clSystemColor) == clSystemColor) return QColor();
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// An invalid colour leaves the background or foreground unset. Weight, italic, underline and
// strike-out are always set explicitly, so a token never keeps a style from the whole-line Ank
// format painted under it.
QTextCharFormat Format(const TSchemeColor& sc) {
  QTextCharFormat f;
  if (QColor bk = ToQColor(sc.BkColor); bk.isValid()) f.setBackground(bk);
  if (QColor fg = ToQColor(sc.Color); fg.isValid()) f.setForeground(fg);
  f.setFontWeight(sc.Style.Contains(fsBold) ? QFont::Bold : QFont::Normal);
  f.setFontItalic(sc.Style.Contains(fsItalic));
  f.setFontUnderline(sc.Style.Contains(fsUnderline));
  f.setFontStrikeOut(sc.Style.Contains(fsStrikeOut));
  return f;
}

// Colours the sample as the default editor parser does, closely enough to judge a scheme.
class TSchemeHighlighter : public QSyntaxHighlighter {
 public:
  // Only entries made of word characters alone are kept. "#define", the regular-expression
  // patterns, "Commenter=//" and the white scheme's empty head are all dropped. The kept words are
  // lower-cased, so "IF" in the list matches "if" in the sample. scheme_ is a reference, and the
  // two schemes are function statics that outlive every preview.
  TSchemeHighlighter(const TColorScheme& scheme, QTextDocument* doc)
      : QSyntaxHighlighter(doc), scheme_(scheme) {
    for (const std::string& w : scheme.ReserveWordList) {
      QString word = QString::fromStdString(w);
      if (!word.isEmpty() && QRegularExpression(QStringLiteral("^\\w+$")).match(word).hasMatch())
        words_ << word.toLower();
    }
  }

 protected:
  void highlightBlock(const QString& text) override {
    setFormat(0, static_cast<int>(text.size()), Format(scheme_.Ank));
    static const QRegularExpression token(QStringLiteral(
        "(\\w[\\w.+-]*@[\\w-]+(?:\\.[\\w-]+)+)|(https?://[^\\s]+)|(\"[^\"]*\"?)|(//.*$)|"
        "([A-Za-z_]\\w*)|([0-9]+)|([^\\x00-\\x7F]+)|([^\\sA-Za-z0-9_])"));
    int start = 0;
    if (previousBlockState() == 1) {
      int end = static_cast<int>(text.indexOf(QStringLiteral("*/")));
      int len = end < 0 ? static_cast<int>(text.size()) : end + 2;
      setFormat(0, len, Format(scheme_.Bracket));
      if (end < 0) {
        setCurrentBlockState(1);
        return;
      }
      start = len;
    }
    setCurrentBlockState(0);
    while (start < text.size()) {
      int open = static_cast<int>(text.indexOf(QStringLiteral("/*"), start));
      int stop = open < 0 ? static_cast<int>(text.size()) : open;
      // left() keeps position 0, so captured positions are already positions in the full line and
      // need no offset.
      auto it = token.globalMatch(text.left(stop), start);
      while (it.hasNext()) {
        QRegularExpressionMatch m = it.next();
        const TSchemeColor* sc = &scheme_.Symbol;
        if (m.capturedLength(1))
          sc = &scheme_.Mail;
        else if (m.capturedLength(2))
          sc = &scheme_.Url;
        else if (m.capturedLength(3))
          sc = &scheme_.Str;
        else if (m.capturedLength(4))
          sc = &scheme_.Comment;
        else if (m.capturedLength(5))
          sc = words_.contains(m.captured(5).toLower()) ? &scheme_.Reserve : &scheme_.Ank;
        else if (m.capturedLength(6))
          sc = &scheme_.Int;
        else if (m.capturedLength(7))
          sc = &scheme_.DBCS;
        setFormat(static_cast<int>(m.capturedStart()), static_cast<int>(m.capturedLength()),
                  Format(*sc));
      }
      if (open < 0) break;
      int end = static_cast<int>(text.indexOf(QStringLiteral("*/"), open + 2));
      int len = end < 0 ? static_cast<int>(text.size()) - open : end + 2 - open;
      setFormat(open, len, Format(scheme_.Bracket));
      // The comment is still open at the end of the line, so state 1 carries it into the next
      // block.
      if (end < 0) {
        setCurrentBlockState(1);
        return;
      }
      start = open + len;
    }
  }

 private:
  const TColorScheme& scheme_;
  QStringList words_;
};

// The sample exercises every kind the highlighter knows. "class", "const", "public" and "void" are
// in the list and show Reserve. "int", "char" and "count" are not in the list and show Ank. "100"
// is Int, the quoted text is Str, "//" starts a Comment, the Japanese runs are DBCS, and the last
// two lines are Mail and Url.
const char* const kSample =
    "/* ぽろエディタ　色見本 */\n"
    "class TSample {\n"
    "\tint count = 100;\n"
    "\tconst char* name = \"文字列\";\n"
    "public:\n"
    "\tvoid Show();  // 行コメント\n"
    "};\n"
    "連絡先: poro@example.com\n"
    "http://www.example.com/\n";

QCheckBox* AddCheck(QVBoxLayout* layout, const char* caption) {
  auto* box = new QCheckBox(QString::fromUtf8(caption));
  layout->addWidget(box);
  return box;
}

QPushButton* Button(const char* caption) {
  auto* b = new QPushButton(QString::fromUtf8(caption));
  b->setAutoDefault(false);
  return b;
}

// A max_length of 0 or less leaves the QLineEdit default limit in place.
QLineEdit* Edit(int max_length, bool ime) {
  auto* e = new QLineEdit;
  if (max_length > 0) e->setMaxLength(max_length);
  // Fields of digits and the quote mark take no input method.
  e->setAttribute(Qt::WA_InputMethodEnabled, ime);
  return e;
}

QSpinBox* Spin(int min, int max, int default_value) {
  auto* s = new QSpinBox;
  s->setRange(min, max);
  s->setValue(default_value);
  // Leaving the field or pressing Enter puts a typed value outside the limits to the nearest
  // limit, never back to the previous value.
  s->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
  s->setAttribute(Qt::WA_InputMethodEnabled, false);
  return s;
}

// The picture of the tool bar's line-break button: the theme's icon, else one of our own.
QPixmap LineBreakPicture() {
  QIcon icon = QIcon::fromTheme(QStringLiteral("format-text-direction-ltr"));
  if (!icon.isNull()) return icon.pixmap(16, 16);
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0, 0, 160), 1.6));
  p.drawLine(QPointF(12, 3), QPointF(12, 10));
  p.drawLine(QPointF(12, 10), QPointF(4, 10));
  p.drawLine(QPointF(4, 10), QPointF(7, 7));
  p.drawLine(QPointF(4, 10), QPointF(7, 13));
  return pixmap;
}

// Decodes each stored entry and keeps the list order.
QStringList ListOf(const std::vector<std::string>& items) {
  QStringList list;
  for (const std::string& s : items)
    list << FromSjis(s);
  return list;
}

}  // namespace

// The palette takes the scheme background and Ank text colour, so space outside any formatted
// token shows the scheme, and a selection shows the Select colours. The highlighter is parented to
// the document and is deleted with it.
TSchemePreview::TSchemePreview(const TColorScheme& scheme, QWidget* parent)
    : QPlainTextEdit(parent), scheme_(scheme) {
  setReadOnly(true);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont font(QStringLiteral("IPAGothic"));
  font.setStyleHint(QFont::Monospace);
  font.setPixelSize(13);
  setFont(font);
  // Tab stops are four spaces wide, measured in this font.
  setTabStopDistance(QFontMetricsF(font).horizontalAdvance(QLatin1Char(' ')) * 4);
  QPalette p = palette();
  p.setColor(QPalette::Base, ToQColor(scheme.Color));
  p.setColor(QPalette::Text, ToQColor(scheme.Ank.Color));
  p.setColor(QPalette::Highlight, ToQColor(scheme.Select.BkColor));
  p.setColor(QPalette::HighlightedText, ToQColor(scheme.Select.Color));
  setPalette(p);
  new TSchemeHighlighter(scheme_, document());
  setPlainText(QString::fromUtf8(kSample));
}

// This class reaches the message box, the font dialog and the program path only through these
// three callables, which are set before BuildPages.
TfmTools::TfmTools(TRegManager& store, QWidget* parent) : QDialog(parent), store_(store) {
  setWindowTitle(QStringLiteral("ぽろエディタ -　設定"));
  ShowMessage = [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); };
  ChooseFont = [this](QString& name, int& size) {
    bool ok = false;
    QFont initial(name, size);
    QFont font = QFontDialog::getFont(&ok, initial, this, QString(), QFontDialog::MonospacedFonts);
    if (!ok) return false;
    name = font.family();
    // A font sized in pixels reports a point size of -1, so in that case the previous size is
    // kept.
    size = font.pointSize() > 0 ? font.pointSize() : size;
    return true;
  };
  ProgramPath = [] { return QCoreApplication::applicationFilePath(); };
  // The filter goes only to the widgets that exist at this point. A widget created after
  // BuildPages would not confirm the window on Enter.
  BuildPages();
  // Enter anywhere confirms the window, with the same checks and limits as the OK button.
  for (QWidget* w : findChildren<QWidget*>())
    w->installEventFilter(this);
}

// The pages are added in fixed order, 0 to 6. SettingsStartPage uses these indexes, and FormShow
// clamps it to them.
void TfmTools::BuildPages() {
  auto* outer = new QVBoxLayout(this);
  // The dialog takes its size from the layout's size hint, and the user cannot resize it.
  outer->setSizeConstraint(QLayout::SetFixedSize);  // a fixed dialog frame
  mx_PageCtrlTools = new QTabWidget;
  outer->addWidget(mx_PageCtrlTools);

  // 0 共通設定
  {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("タブの文字数")));
    Ed_Tab = Spin(kTabMin, kTabMax, 2);
    row->addWidget(Ed_Tab);
    row->addStretch();
    v->addLayout(row);
    Cbox_Tab_Space = AddCheck(v, "タブの代わりにスペースを挿入する");
    Cbox_FreeCaret = AddCheck(v, "フリーカーソルモード");
    Cbox_TabIndent = AddCheck(v, "タブでインデントする");
    cbox_ImeMode = AddCheck(v, "デフォルトＩＭＥモードを日本語入力にする");
    auto* font_row = new QHBoxLayout;
    Button5 = Button("フォントの設定");
    lbl_Font = new QLabel;
    font_row->addWidget(Button5);
    font_row->addWidget(lbl_Font);
    font_row->addStretch();
    v->addLayout(font_row);
    cbox_EndKakunin = AddCheck(v, "ぽろエディタを終了する際、確認画面を表示する");
    v->addStretch();
    mx_PageCtrlTools->addTab(page, QStringLiteral("共通設定"));
    connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
  }
  // 1 表示
  {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    Cbox_ShowToolBar = AddCheck(v, "ツールバーの表示");
    Cbox_ShowLNumber = AddCheck(v, "行番号の表示");
    Cbox_ShowLZeroNumber = AddCheck(v, "ゼロを行番号の前に付ける");
    // The indent shows that this option depends on line numbers. Cbox_ShowLNumberClick enables it
    // only while line numbers are on.
    Cbox_ShowLZeroNumber->setContentsMargins(20, 0, 0, 0);
    Cbox_ShowULine = AddCheck(v, "アンダーラインの表示");
    Cbox_Tab_SpaceShow = AddCheck(v, "『Tab文字』、『全角スペース文字』を表示する");
    Cbox_EofShow = AddCheck(v, "[EOF]マークの表示");
    v->addStretch();
    mx_PageCtrlTools->addTab(page, QStringLiteral("表示"));
    // clicked fires only on user action, not on setChecked, which is why FormShow calls
    // Cbox_ShowLNumberClick itself.
    connect(Cbox_ShowLNumber, &QCheckBox::clicked, this, [this] { Cbox_ShowLNumberClick(); });
  }
  // 2 編集
  {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    Cbox_DeleteZSpace = AddCheck(v, "保存時、『全角スペース文字』を、半角スペース×２に変換する");
    Cbox_DeleteTab = AddCheck(v, "保存時、『Tab文字』を、半角スペースに展開する");
    Cbox_DeleteLineEndSpace = AddCheck(v, "保存時、『行末のスペース』を削除する");
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("指定文字数で改行を挿入する（選択範囲のみ有効）")));
    // Two characters at most, so Button1Click can accept only 1 to 99: "0", "-1" and text that is
    // not a number are refused.
    ed_Kai = Edit(2, false);
    ed_Kai->setFixedWidth(40);
    row->addWidget(ed_Kai);
    row->addWidget(new QLabel(QStringLiteral("文字")));
    row->addStretch();
    v->addLayout(row);
    auto* note = new QHBoxLayout;
    const QString style = QStringLiteral("color: blue; font-weight: bold;");
    auto* before = new QLabel(QStringLiteral("※ツールバー上の"));
    before->setStyleSheet(style);
    auto* picture = new QLabel;
    picture->setPixmap(LineBreakPicture());
    auto* after = new QLabel(QStringLiteral("ボタンを押した場合に、改行が挿入されます"));
    after->setStyleSheet(style);
    note->addWidget(before);
    note->addWidget(picture);
    note->addWidget(after);
    note->addStretch();
    v->addLayout(note);
    v->addStretch();
    mx_PageCtrlTools->addTab(page, QStringLiteral("編集"));
  }
  // 3 行の折返し
  {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    Cbox_Orikaeshi = AddCheck(v, "長い行の折り返し");
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("桁数")));
    Ed_Orikaeshi = Spin(kWrapMin, kWrapMax, 80);
    row->addWidget(Ed_Orikaeshi);
    row->addStretch();
    v->addLayout(row);
    auto* grid = new QGridLayout;
    Cbox_Kudoku = new QCheckBox(QStringLiteral("句読点のぶらさげ処理を行う"));
    edt_KuDokuTen = Edit(70, true);
    Cbox_Oidashi = new QCheckBox(QStringLiteral("禁則文字の追い出し処理を行う"));
    edt_PreKinsoku = Edit(70, true);
    edt_SaKinsoku = Edit(70, true);
    grid->addWidget(Cbox_Kudoku, 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("句読点")), 1, 0);
    grid->addWidget(edt_KuDokuTen, 1, 1);
    grid->addWidget(Cbox_Oidashi, 2, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("行頭禁則文字")), 3, 0);
    grid->addWidget(edt_PreKinsoku, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("行末禁則文字")), 4, 0);
    grid->addWidget(edt_SaKinsoku, 4, 1);
    v->addLayout(grid);
    Cbox_Eibun = AddCheck(v, "英文のワードラップを行う");
    v->addStretch();
    mx_PageCtrlTools->addTab(page, QStringLiteral("行の折返し"));
  }
  // 4 色設定
  {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    // Both previews are always built. mx_RadioGroupClick shows exactly one of them.
    ConfigEditorW = new TSchemePreview(WhiteScheme());
    ConfigEditorB = new TSchemePreview(BlackScheme());
    ConfigEditorW->setObjectName(QStringLiteral("ConfigEditorW"));
    ConfigEditorB->setObjectName(QStringLiteral("ConfigEditorB"));
    v->addWidget(ConfigEditorW, 1);
    v->addWidget(ConfigEditorB, 1);
    mx_RadioGroup = new QGroupBox(QStringLiteral("色の選択"));
    auto* grid = new QGridLayout(mx_RadioGroup);
    mx_RadioButtons = new QButtonGroup(this);
    auto* white = new QRadioButton(QStringLiteral("ぽろエディタ（ホワイトエディション）"));
    auto* black = new QRadioButton(QStringLiteral("ぽろエディタ（ブラックエディション）"));
    // The button ids 0 and 1 equal the scheme index stored under "エディタ２" and taken by
    // SchemeByIndex.
    mx_RadioButtons->addButton(white, 0);
    mx_RadioButtons->addButton(black, 1);
    grid->addWidget(white, 0, 0);
    grid->addWidget(black, 0, 1);
    v->addWidget(mx_RadioGroup);
    mx_PageCtrlTools->addTab(page, QStringLiteral("色設定"));
    connect(mx_RadioButtons, &QButtonGroup::idClicked, this, [this] { mx_RadioGroupClick(); });
  }
  // 5 キーワードの設定
  {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    auto* grid = new QGridLayout;
    Ed_Comment = Edit(0, true);
    Quo = Edit(1, false);
    Quo->setFixedWidth(40);
    grid->addWidget(new QLabel(QStringLiteral("コメントの設定")), 0, 0);
    grid->addWidget(Ed_Comment, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("引用符付きコピーの設定")), 1, 0);
    grid->addWidget(Quo, 1, 1, Qt::AlignLeft);
    v->addLayout(grid);
    auto* group = new QGroupBox(QStringLiteral("ファイルリストに表示する拡張子"));
    auto* g = new QGridLayout(group);
    lb_ExpSfix = new QListWidget;
    ed_EXSfix = Edit(0, false);
    Button6 = Button("追加");
    Button7 = Button("削除");
    g->addWidget(new QLabel(QStringLiteral("拡張子")), 0, 0);
    g->addWidget(ed_EXSfix, 0, 1);
    g->addWidget(Button6, 0, 2);
    g->addWidget(lb_ExpSfix, 1, 0, 2, 2);
    g->addWidget(Button7, 1, 2, Qt::AlignTop);
    v->addWidget(group);
    mx_PageCtrlTools->addTab(page, QStringLiteral("キーワードの設定"));
    connect(Button6, &QPushButton::clicked, this, [this] { Button6Click(); });
    connect(Button7, &QPushButton::clicked, this, [this] { Button7Click(); });
  }
  // 6 関連付け
  {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    auto* add = new QGroupBox(QStringLiteral("拡張子の追加"));
    auto* a = new QHBoxLayout(add);
    Ed_Sfix = Edit(0, false);
    Btn_Add = Button("追加");
    a->addWidget(new QLabel(QStringLiteral("拡張子")));
    a->addWidget(Ed_Sfix);
    a->addWidget(Btn_Add);
    v->addWidget(add);
    auto* listed = new QGroupBox(QStringLiteral("ぽろエディタと関連付けされている拡張子"));
    auto* l = new QGridLayout(listed);
    mx_LBSFix = new QListWidget;
    Btn_Edit = Button("編集");
    Btn_Edit->setEnabled(false);
    Btn_Delete = Button("削除");
    Btn_Delete->setEnabled(false);
    l->addWidget(mx_LBSFix, 0, 0, 3, 1);
    l->addWidget(Btn_Edit, 0, 1);
    l->addWidget(Btn_Delete, 1, 1);
    v->addWidget(listed, 1);
    Btn_Execute = Button("関連付けの実行");
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(Btn_Execute);
    v->addLayout(row);
    mx_PageCtrlTools->addTab(page, QStringLiteral("関連付け"));
    connect(Btn_Add, &QPushButton::clicked, this, [this] { Btn_AddClick(); });
    connect(Btn_Delete, &QPushButton::clicked, this, [this] { Btn_DeleteClick(); });
    connect(Btn_Execute, &QPushButton::clicked, this, [this] { Btn_ExecuteClick(); });
    // Delete is enabled only while at least one item is selected.
    connect(mx_LBSFix, &QListWidget::itemSelectionChanged, this,
            [this] { Btn_Delete->setEnabled(!mx_LBSFix->selectedItems().isEmpty()); });
  }

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  Button1 = new QPushButton(QStringLiteral("OK"));
  // Only OK is a default button. The others have autoDefault off, and Enter is caught by
  // eventFilter anyway.
  Button1->setDefault(true);
  Button2 = Button("キャンセル");
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  outer->addLayout(buttons);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

// FormShow runs on every showing, so each opening reloads the store, and edits left from a
// cancelled opening are lost. Centring on the primary screen happens only without a parent.
void TfmTools::showEvent(QShowEvent* event) {
  FormShow();
  QDialog::showEvent(event);
  if (!parentWidget()) {
    if (QScreen* screen = QGuiApplication::primaryScreen())
      move(screen->availableGeometry().center() - rect().center());
  }
}

// Return or Enter counts only with no modifier, though the keypad flag is allowed, so Shift+Enter
// passes through. The key is consumed whether or not the checks in Button1Click pass, so the
// focused widget never receives it.
bool TfmTools::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      Button1Click();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TfmTools::FormShow() {
  mx_PageCtrlTools->setCurrentIndex(0);
  // Out-of-range values are clamped to the first or last page: 9 opens page 6, and -1 opens page
  // 0.
  mx_PageCtrlTools->setCurrentIndex(
      std::clamp(SettingsStartPage, 0, mx_PageCtrlTools->count() - 1));
  TRegManager& s = store_;
  // QSpinBox::setValue bounds the value to the spin range, so a stored value beyond the limits is
  // shown at the nearest limit.
  Ed_Tab->setValue(s.Item("Tabの設定").ReadInteger());
  Cbox_Tab_Space->setChecked(s.Item("Tabの設定２").ReadBool());
  Cbox_FreeCaret->setChecked(s.Item("カーソル設定").ReadBool());
  Cbox_TabIndent->setChecked(s.Item("ＴＡＢインデント").ReadBool());
  cbox_ImeMode->setChecked(s.Item("IME").ReadBool());
  font_name_ = FromSjis(s.Item("フォント１").ReadString());
  font_size_ = s.Item("フォント２").ReadInteger();
  lbl_Font->setText(QStringLiteral("%1  %2pt").arg(font_name_).arg(font_size_));
  cbox_EndKakunin->setChecked(s.Item("終了").ReadBool());

  Cbox_ShowToolBar->setChecked(s.Item("ツールバーの表示").ReadBool());
  Cbox_ShowLNumber->setChecked(s.Item("行番号の設定").ReadBool());
  Cbox_ShowLZeroNumber->setChecked(s.Item("行番号の設定２").ReadBool());
  Cbox_ShowULine->setChecked(s.Item("アンダーラインの設定").ReadBool());
  Cbox_Tab_SpaceShow->setChecked(s.Item("特殊文字の設定").ReadBool());
  Cbox_EofShow->setChecked(s.Item("EOFマーク").ReadBool());

  Cbox_DeleteZSpace->setChecked(s.Item("保存時の編集１").ReadBool());
  Cbox_DeleteTab->setChecked(s.Item("保存時の編集２").ReadBool());
  Cbox_DeleteLineEndSpace->setChecked(s.Item("行末の編集").ReadBool());
  ed_Kai->setText(FromSjis(s.Item("改行の挿入位置").ReadString()));

  Cbox_Orikaeshi->setChecked(s.Item("折返しの実行").ReadBool());
  Ed_Orikaeshi->setValue(s.Item("エディタ").ReadInteger());
  Cbox_Kudoku->setChecked(s.Item("句読点でぶらさげON/OFF").ReadBool());
  edt_KuDokuTen->setText(FromSjis(s.Item("句読点").ReadString()));
  Cbox_Oidashi->setChecked(s.Item("追い出しON/OFF").ReadBool());
  edt_PreKinsoku->setText(FromSjis(s.Item("行頭禁則文字列").ReadString()));
  edt_SaKinsoku->setText(FromSjis(s.Item("行末禁則文字列").ReadString()));
  Cbox_Eibun->setChecked(s.Item("英文ワードラップON/OFF").ReadBool());

  // Any value other than 0 or 1 finds no button. Qt will not uncheck a checked radio button while
  // its group is exclusive, hence the toggle around the loop. With no button checked, checkedId is
  // -1 and the white preview is shown.
  int scheme = s.Item("エディタ２").ReadInteger();
  if (QAbstractButton* b = mx_RadioButtons->button(scheme)) {
    b->setChecked(true);
  } else {
    // No scheme is chosen: neither button is checked.
    mx_RadioButtons->setExclusive(false);
    for (QAbstractButton* rb : mx_RadioButtons->buttons())
      rb->setChecked(false);
    mx_RadioButtons->setExclusive(true);
  }
  mx_RadioGroupClick();

  Ed_Comment->setText(FromSjis(s.Item("コメントの設定").ReadString()));
  Quo->setText(FromSjis(s.Item("引用符の設定").ReadString()));
  std::vector<std::string> list;
  s.Item("ファイルリスト表示設定").ReadStrings(list);
  lb_ExpSfix->clear();
  lb_ExpSfix->addItems(ListOf(list));
  s.Item("拡張子の登録").ReadStrings(list);
  mx_LBSFix->clear();
  mx_LBSFix->addItems(ListOf(list));
  ed_EXSfix->clear();
  Ed_Sfix->clear();

  // Sets the zero-lead check's enabled state from the line-number box just loaded.
  Cbox_ShowLNumberClick();
}

// Reads the typed text rather than value(), because text still being typed has not yet reached
// value(). Text that is not a number gives the minimum, and a number beyond either limit gives
// that limit.
int TfmTools::ClampedSpinValue(QSpinBox* spin) const {
  bool ok = false;
  int v = spin->cleanText().trimmed().toInt(&ok);
  if (!ok) return spin->minimum();
  return std::clamp(v, spin->minimum(), spin->maximum());
}

// The order is fixed: check ed_Kai, clamp the spins, encode every text and list, then write all
// items and Commit. Each refusal returns before Commit is reached. The method returns true only
// after the commit succeeds and the window is accepted.
bool TfmTools::Button1Click() {
  bool ok = false;
  int kai = ed_Kai->text().trimmed().toInt(&ok);
  if (!ok || kai < 1) {
    ed_Kai->selectAll();
    ed_Kai->setFocus();
    ShowMessage(QStringLiteral("0以上の数字を指定してください"));
    return false;
  }
  // The spin edits are put in their limits whichever way the window is confirmed, so the value
  // stored is the value applied.
  Ed_Tab->setValue(ClampedSpinValue(Ed_Tab));
  Ed_Orikaeshi->setValue(ClampedSpinValue(Ed_Orikaeshi));

  struct TextItem {
    const char* name;
    QString text;
  };
  const TextItem texts[] = {
      {"フォント１", font_name_},
      {"コメントの設定", Ed_Comment->text()},
      {"引用符の設定", Quo->text()},
      {"句読点", edt_KuDokuTen->text()},
      {"行頭禁則文字列", edt_PreKinsoku->text()},
      {"行末禁則文字列", edt_SaKinsoku->text()},
  };
  TRegBatch batch(store_);
  for (const TextItem& t : texts) {
    std::optional<std::string> sjis = ToSjis(t.text);
    if (!sjis) {
      ShowMessage(QStringLiteral("「%1」に Shift-JIS で表せない文字があります").arg(t.text));
      return false;
    }
    batch.WriteString(t.name, *sjis);
  }
  // Stops at the first entry that cannot be encoded, and leaves out with the entries encoded so
  // far.
  auto list_of = [](QListWidget* list, std::vector<std::string>& out) {
    out.clear();
    for (int i = 0; i < list->count(); ++i) {
      std::optional<std::string> s = ToSjis(list->item(i)->text());
      if (!s) return false;
      out.push_back(*s);
    }
    return true;
  };
  std::vector<std::string> assoc, file_list;
  if (!list_of(mx_LBSFix, assoc) || !list_of(lb_ExpSfix, file_list)) {
    ShowMessage(QStringLiteral("拡張子に Shift-JIS で表せない文字があります"));
    return false;
  }

  QApplication::setOverrideCursor(Qt::WaitCursor);
  batch.WriteBool("ツールバーの表示", Cbox_ShowToolBar->isChecked());
  batch.WriteInteger("エディタ", Ed_Orikaeshi->value());
  batch.WriteBool("折返しの実行", Cbox_Orikaeshi->isChecked());
  batch.WriteInteger("Tabの設定", Ed_Tab->value());
  batch.WriteBool("行番号の設定", Cbox_ShowLNumber->isChecked());
  batch.WriteBool("アンダーラインの設定", Cbox_ShowULine->isChecked());
  batch.WriteStrings("拡張子の登録", assoc);
  batch.WriteStrings("ファイルリスト表示設定", file_list);
  batch.WriteBool("カーソル設定", Cbox_FreeCaret->isChecked());
  batch.WriteBool("Tabの設定２", Cbox_Tab_Space->isChecked());
  batch.WriteBool("特殊文字の設定", Cbox_Tab_SpaceShow->isChecked());
  batch.WriteBool("EOFマーク", Cbox_EofShow->isChecked());
  batch.WriteBool("IME", cbox_ImeMode->isChecked());
  batch.WriteInteger("フォント２", font_size_);
  batch.WriteBool("ＴＡＢインデント", Cbox_TabIndent->isChecked());
  batch.WriteBool("行番号の設定２", Cbox_ShowLZeroNumber->isChecked());
  // With no button checked, checkedId is -1 and 0 is stored, so confirming without a choice
  // selects the white scheme.
  batch.WriteInteger("エディタ２",
                     mx_RadioButtons->checkedId() < 0 ? 0 : mx_RadioButtons->checkedId());
  batch.WriteBool("終了", cbox_EndKakunin->isChecked());
  batch.WriteBool("保存時の編集１", Cbox_DeleteZSpace->isChecked());
  batch.WriteBool("保存時の編集２", Cbox_DeleteTab->isChecked());
  batch.WriteBool("行末の編集", Cbox_DeleteLineEndSpace->isChecked());
  batch.WriteInteger("改行の挿入位置", kai);
  batch.WriteBool("句読点でぶらさげON/OFF", Cbox_Kudoku->isChecked());
  batch.WriteBool("追い出しON/OFF", Cbox_Oidashi->isChecked());
  batch.WriteBool("英文ワードラップON/OFF", Cbox_Eibun->isChecked());
  bool written = batch.Commit();
  QApplication::restoreOverrideCursor();
  if (!written) {
    ShowMessage(QStringLiteral("設定ファイルに書き込めませんでした"));
    return false;
  }
  // This runs only after a successful commit and before accept, so whatever applies the settings
  // reads the new values.
  if (OnApplySettings) OnApplySettings();
  accept();
  return true;
}

void TfmTools::Button5Click() {
  QString name = font_name_;
  int size = font_size_;
  // A cancelled font dialog leaves the chosen font unchanged. A new font reaches the store only
  // through OK.
  if (!ChooseFont(name, size)) return;
  font_name_ = name;
  font_size_ = size;
  lbl_Font->setText(QStringLiteral("%1  %2pt").arg(font_name_).arg(font_size_));
}

bool TfmTools::AddExtension(QLineEdit* edit, QListWidget* list) {
  const QString text = edit->text();
  // At least one character must follow the single leading dot: ".txt" passes, while "txt", ".c"
  // and "..a" are refused. Duplicates are not checked.
  if (text.size() < 3 || text[0] != QLatin1Char('.') || text[1] == QLatin1Char('.')) {
    ShowMessage(QStringLiteral("拡張子は\".\"も含めて入力して下さい"));
    edit->setFocus();
    return false;
  }
  list->addItem(text);
  edit->clear();
  return true;
}

void TfmTools::Button6Click() {
  AddExtension(ed_EXSfix, lb_ExpSfix);
}

void TfmTools::Button7Click() {
  // Deleting a list item removes it from the list. With no current item the pointer is null and
  // nothing happens.
  delete lb_ExpSfix->currentItem();
}

void TfmTools::Btn_AddClick() {
  AddExtension(Ed_Sfix, mx_LBSFix);
}

void TfmTools::Btn_DeleteClick() {
  for (QListWidgetItem* item : mx_LBSFix->selectedItems())
    delete item;
}

// Entries that cannot be encoded are reported and left out. The association is synchronised, and
// the list is stored at once, outside the OK batch, so cancelling the window afterwards keeps it,
// without the refused entries.
void TfmTools::Btn_ExecuteClick() {
  std::vector<std::string> exts;
  QStringList refused;
  for (int i = 0; i < mx_LBSFix->count(); ++i) {
    std::optional<std::string> s = ToSjis(mx_LBSFix->item(i)->text());
    if (s) {
      exts.push_back(*s);
    } else {
      refused << mx_LBSFix->item(i)->text();
    }
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  TFileExtLink link(TXdgFolders::FromEnvironment(), QFile::encodeName(ProgramPath()).toStdString());
  TAssociationReport report = link.Synchronize(exts);
  store_.Item("拡張子の登録").WriteStrings(exts);
  QApplication::restoreOverrideCursor();

  // Lists the refused entries, then the failed extensions, errors and notes. A message appears
  // only if at least one of these exists.
  QStringList lines;
  for (const QString& r : refused)
    lines << QStringLiteral("%1: Shift-JIS で表せない文字があります").arg(r);
  for (const TExtensionOutcome& o : report.Extensions)
    if (!o.Ok)
      lines << QStringLiteral("%1: %2").arg(FromSjis(o.Ext), QString::fromStdString(o.Message));
  for (const std::string& e : report.Errors)
    lines << QString::fromStdString(e);
  for (const std::string& n : report.Notes)
    lines << QString::fromStdString(n);
  if (!lines.isEmpty()) ShowMessage(lines.join(QLatin1Char('\n')));
}

void TfmTools::mx_RadioGroupClick() {
  int id = mx_RadioButtons->checkedId();
  // Id -1, meaning no scheme chosen, shows the white preview, as id 0 does.
  ConfigEditorW->setVisible(id != 1);
  ConfigEditorB->setVisible(id == 1);
}

void TfmTools::Cbox_ShowLNumberClick() {
  Cbox_ShowLZeroNumber->setEnabled(Cbox_ShowLNumber->isChecked());
}

}  // namespace poro
