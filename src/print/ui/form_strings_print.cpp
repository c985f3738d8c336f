// The print settings window.
#include "print/ui/form_strings_print.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/cp932_codec.h"
#include "platform/dialogs.h"
#include "platform/qt/qt_dialogs.h"
#include "print/ui/form_str_preview.h"
#include "print/ui/form_str_progress.h"
#include "print/ui/print_job.h"

namespace poro {

namespace {

QString FromSjis(const std::string& s) {
  // The Shift-JIS bytes are decoded to UTF-8 and then into a QString.
  return QString::fromStdString(Cp932::DecodeToUtf8(s));
}

// A radio group whose item index is the value.
QButtonGroup* RadioGroup(QWidget* parent, QBoxLayout* layout, const QStringList& items,
                         int checked) {
  // The button ids equal the item indexes, so an enum's integer value picks and reports the button
  // directly. A checked value outside the list leaves no button checked.
  auto* group = new QButtonGroup(parent);
  for (int i = 0; i < items.size(); ++i) {
    auto* b = new QRadioButton(items[i], parent);
    group->addButton(b, i);
    layout->addWidget(b);
    if (i == checked) b->setChecked(true);
  }
  return group;
}

QSpinBox* MillimetreSpin(QWidget* parent, const QString& name, int value, int max = 100) {
  auto* s = new QSpinBox(parent);
  s->setObjectName(name);
  // The default maximum matches TStringsPrinter::kMaxMillimetres.
  s->setRange(0, max);
  s->setValue(value);
  s->setSuffix(QStringLiteral(" mm"));
  return s;
}

// A text edit whose text must have a Shift-JIS form: a character without one is refused with a
// beep, and the edit keeps its last good text.
QLineEdit* SjisEdit(QWidget* parent, const QString& name, const std::string& value,
                    std::function<void(std::string)> set) {
  auto* e = new QLineEdit(FromSjis(value), parent);
  e->setObjectName(name);
  // The last text that could be encoded is shared through a shared_ptr, so every copy of the
  // handler sees the same value.
  auto good = std::make_shared<QString>(e->text());
  QObject::connect(e, &QLineEdit::textChanged, parent, [e, good, set](const QString& text) {
    std::optional<std::string> s = Cp932::EncodeUtf8(text.toStdString());
    if (!s) {
      QApplication::beep();
      // Blocking signals keeps the restore from calling this handler again. The setter is not
      // called for the refused text.
      const QSignalBlocker block(e);
      e->setText(*good);
      return;
    }
    *good = text;
    set(std::move(*s));
  });
  return e;
}

}  // namespace

// The widgets edit printer_, never the printer passed in, which is const. Each widget gets its
// starting value before its signal is connected, so building the tabs writes nothing back into
// printer_.
TFormStringsPrint::TFormStringsPrint(const TStringsPrinter& printer, const TStrings& lines,
                                     TDialogs& dialogs, QWidget* parent)
    : QDialog(parent),
      printer_(printer),
      lines_(lines),
      dialogs_(dialogs),
      qprinter_(std::make_unique<QPrinter>(QPrinter::HighResolution)),
      clock_(LocaleClock()) {
  setWindowTitle(QStringLiteral("印刷"));
  auto* tabs = new QTabWidget(this);
  tabs->setObjectName(QStringLiteral("Tabs"));
  BuildPrinterTab(tabs);
  BuildFontTab(tabs);
  BuildMarginTab(tabs);
  BuildHeaderTab(tabs);
  BuildOtherTab(tabs);
  tabs->setCurrentIndex(0);

  preview_button_ = new QPushButton(QStringLiteral("印刷プレビュー"), this);
  preview_button_->setObjectName(QStringLiteral("PreviewButton"));
  auto* print = new QPushButton(QStringLiteral("印刷"), this);
  print->setObjectName(QStringLiteral("PrintButton"));
  auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  connect(preview_button_, &QPushButton::clicked, this, [this] { Preview(); });
  connect(print, &QPushButton::clicked, this, [this] { Print(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(preview_button_);
  buttons->addWidget(print);
  buttons->addWidget(cancel);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs);
  layout->addLayout(buttons);
  // Enter starts the preview. The other buttons turn autoDefault off so that focus does not take
  // the default away from it.
  preview_button_->setDefault(true);
  preview_button_->setFocus();
  // The labels show the printer that qprinter_ starts with.
  RefreshPrinterLabels();
}

TFormStringsPrint::~TFormStringsPrint() = default;

void TFormStringsPrint::BuildPrinterTab(QTabWidget* tabs) {
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);

  auto* group = new QGroupBox(QStringLiteral("プリンタ"), page);
  auto* g = new QVBoxLayout(group);
  printer_name_ = new QLabel(group);
  printer_name_->setObjectName(QStringLiteral("PrinterName"));
  orientation_ = new QLabel(group);
  paper_ = new QLabel(group);
  paper_->setObjectName(QStringLiteral("PaperName"));
  auto* props = new QPushButton(QStringLiteral("プロパティ"), group);
  props->setAutoDefault(false);
  connect(props, &QPushButton::clicked, this, [this] {
    // No dialog options are set. The dialog's result is ignored, and the labels are refreshed
    // either way.
    QPrintDialog dialog(qprinter_.get(), this);
    dialog.setOptions(QAbstractPrintDialog::PrintDialogOptions());
    dialog.exec();
    RefreshPrinterLabels();
  });
  auto* row = new QHBoxLayout;
  auto* labels = new QVBoxLayout;
  labels->addWidget(printer_name_);
  labels->addWidget(orientation_);
  labels->addWidget(paper_);
  row->addLayout(labels, 1);
  row->addWidget(props, 0, Qt::AlignTop);
  g->addLayout(row);

  // A PDF file instead of the printer; the only choice when no printer is installed.
  pdf_ = new QCheckBox(QStringLiteral("PDFファイルに出力する"), group);
  pdf_->setObjectName(QStringLiteral("PdfOutput"));
  pdf_file_ = new QLineEdit(group);
  pdf_file_->setObjectName(QStringLiteral("PdfFileName"));
  auto* browse = new QPushButton(QStringLiteral("参照..."), group);
  browse->setAutoDefault(false);
  connect(browse, &QPushButton::clicked, this, [this] {
    // The edit's text is suggested first. Failing that, the document name is used. Example:
    // "C:/doc/memo.txt" gives "memo.pdf", and an empty name gives "print.pdf". Choosing a file
    // also ticks the PDF box.
    QString suggested = pdf_file_->text();
    if (suggested.isEmpty()) {
      const QFileInfo doc(FromSjis(printer_.FileName()));
      suggested = doc.completeBaseName().isEmpty() ? QStringLiteral("print.pdf")
                                                   : doc.completeBaseName() + ".pdf";
    }
    const QString name = AskPdfFileName(suggested);
    if (!name.isEmpty()) SetPdfOutput(true, name);
  });
  auto* pdf_row = new QHBoxLayout;
  pdf_row->addWidget(pdf_);
  pdf_row->addWidget(pdf_file_, 1);
  pdf_row->addWidget(browse);
  g->addLayout(pdf_row);
  // With no printer installed the box starts ticked. It can still be unticked, and PreparePrinter
  // then refuses to print.
  if (QPrinterInfo::availablePrinterNames().isEmpty()) pdf_->setChecked(true);
  v->addWidget(group);

  auto* range = new QGroupBox(QStringLiteral("印刷範囲"), page);
  auto* r = new QVBoxLayout(range);
  auto* range_row = new QHBoxLayout;
  QButtonGroup* range_group =
      RadioGroup(range, range_row, {QStringLiteral("すべてのページ"), QStringLiteral("ページ指定")},
                 static_cast<int>(printer_.RangeOption()));
  range_group->setObjectName(QStringLiteral("RangeOption"));
  auto* start = new QSpinBox(range);
  start->setObjectName(QStringLiteral("StartPage"));
  start->setRange(1, TStringsPrinter::kMaxNumber);
  // A fresh component holds StartPage 0, which the spin range would not accept. The max(1, …)
  // makes that 1 explicitly.
  start->setValue(std::max(1, printer_.StartPage()));
  auto* last = new QSpinBox(range);
  last->setObjectName(QStringLiteral("LastPage"));
  last->setRange(1, TStringsPrinter::kMaxNumber);
  last->setValue(std::max(1, printer_.LastPage()));
  range_row->addWidget(start);
  range_row->addWidget(new QLabel(QStringLiteral("～"), range));
  range_row->addWidget(last);
  range_row->addStretch();
  r->addLayout(range_row);
  auto* odd_row = new QHBoxLayout;
  QButtonGroup* odd = RadioGroup(
      range, odd_row,
      {QStringLiteral("すべて"), QStringLiteral("奇数ページ"), QStringLiteral("偶数ページ")},
      static_cast<int>(printer_.PageOption()));
  odd->setObjectName(QStringLiteral("PageOption"));
  odd_row->addStretch();
  r->addLayout(odd_row);
  v->addWidget(range);
  v->addStretch();

  connect(range_group, &QButtonGroup::idClicked, this,
          [this](int id) { printer_.SetRangeOption(static_cast<TStringsPrinterRangeOption>(id)); });
  // valueChanged fires on each step or keystroke, so printer_ follows the spin boxes as they
  // change.
  connect(start, &QSpinBox::valueChanged, this, [this](int n) { printer_.SetStartPage(n); });
  connect(last, &QSpinBox::valueChanged, this, [this](int n) { printer_.SetLastPage(n); });
  connect(odd, &QButtonGroup::idClicked, this,
          [this](int id) { printer_.SetPageOption(static_cast<TStringsPrinterPageOption>(id)); });
  tabs->addTab(page, QStringLiteral("印刷"));
}

void TFormStringsPrint::BuildFontTab(QTabWidget* tabs) {
  auto* page = new QWidget;
  auto* h = new QHBoxLayout(page);
  auto* names = new QListWidget(page);
  names->setObjectName(QStringLiteral("FontNameList"));
  const QString current = FromSjis(printer_.Font().Name);
  for (const QString& family : QFontDatabase::families()) {
    // Vertical-writing variants start with an at sign; a name without a Shift-JIS form
    // could not be stored.
    if (family.startsWith(QLatin1Char('@'))) continue;
    if (!Cp932::EncodeUtf8(family.toStdString())) continue;
    names->addItem(family);
    // When the stored font is not among the listed families, no row is selected. The stored name
    // stays until another family is picked.
    if (family == current) names->setCurrentRow(names->count() - 1);
  }
  if (names->currentItem()) names->scrollToItem(names->currentItem());
  connect(names, &QListWidget::currentTextChanged, this, [this](const QString& name) {
    // An empty text comes when the selection is cleared, and it is ignored. Every listed name
    // passed the encoding check, so value_or only keeps the old name if encoding somehow fails.
    if (name.isEmpty()) return;
    TPrintFontSpec f = printer_.Font();
    f.Name = Cp932::EncodeUtf8(name.toStdString()).value_or(f.Name);
    printer_.SetFont(f);
  });
  auto* sizes = new QListWidget(page);
  sizes->setObjectName(QStringLiteral("FontSizeList"));
  // Only sizes 6 to 30 are listed. A stored size outside them selects nothing and stays until a
  // size is clicked.
  for (int s = 6; s <= 30; ++s) {
    sizes->addItem(QString::number(s));
    if (s == printer_.Font().Size) sizes->setCurrentRow(sizes->count() - 1);
  }
  if (sizes->currentItem()) sizes->scrollToItem(sizes->currentItem());
  connect(sizes, &QListWidget::currentTextChanged, this, [this](const QString& text) {
    if (text.isEmpty()) return;
    bool ok = false;
    const int n = text.toInt(&ok);
    TPrintFontSpec f = printer_.Font();
    // Text that is not a number falls back to 9, the TPrintFontSpec default.
    f.Size = ok ? n : 9;
    printer_.SetFont(f);
  });
  auto* left = new QVBoxLayout;
  left->addWidget(new QLabel(QStringLiteral("フォント名"), page));
  left->addWidget(names);
  auto* right = new QVBoxLayout;
  right->addWidget(new QLabel(QStringLiteral("フォントサイズ"), page));
  right->addWidget(sizes);
  h->addLayout(left, 3);
  h->addLayout(right, 1);
  tabs->addTab(page, QStringLiteral("フォント"));
}

void TFormStringsPrint::BuildMarginTab(QTabWidget* tabs) {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
  // Each field carries its setter as a member-function pointer, so one loop builds all five spin
  // boxes.
  struct Field {
    const char* label;
    const char* name;
    int value;
    void (TStringsPrinter::*set)(int);
  };
  const Field fields[] = {
      {"左", "MarginLeft", printer_.MarginLeft(), &TStringsPrinter::SetMarginLeft},
      {"右", "MarginRight", printer_.MarginRight(), &TStringsPrinter::SetMarginRight},
      {"上", "MarginTop", printer_.MarginTop(), &TStringsPrinter::SetMarginTop},
      {"下", "MarginBottom", printer_.MarginBottom(), &TStringsPrinter::SetMarginBottom},
      {"行間", "MarginLine", printer_.MarginLine(), &TStringsPrinter::SetMarginLine},
  };
  for (const Field& f : fields) {
    QSpinBox* spin = MillimetreSpin(page, QString::fromUtf8(f.name), f.value);
    // The setter pointer is copied out, because the loop's reference f does not live as long as
    // the connection.
    auto set = f.set;
    connect(spin, &QSpinBox::valueChanged, this, [this, set](int v) { (printer_.*set)(v); });
    form->addRow(QString::fromUtf8(f.label), spin);
  }
  tabs->addTab(page, QStringLiteral("余白"));
}

void TFormStringsPrint::BuildHeaderTab(QTabWidget* tabs) {
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  const QStringList aligns = {QStringLiteral("なし"), QStringLiteral("左"), QStringLiteral("中央"),
                              QStringLiteral("右")};
  // The band lambda is only called inside this function, so capturing page, v and aligns by
  // reference is bounded. Its own handlers capture only this and the setter pointers.
  auto band = [&](const QString& title, const char* group_name, const char* edit_name,
                  const QString& edit_label, TStringsPrinterHeaderAlign align,
                  const std::string& text,
                  void (TStringsPrinter::*set_align)(TStringsPrinterHeaderAlign),
                  void (TStringsPrinter::*set_text)(std::string)) {
    auto* box = new QGroupBox(title, page);
    auto* b = new QVBoxLayout(box);
    auto* radios = new QHBoxLayout;
    QButtonGroup* group = RadioGroup(box, radios, aligns, static_cast<int>(align));
    group->setObjectName(QString::fromUtf8(group_name));
    radios->addStretch();
    b->addLayout(radios);
    connect(group, &QButtonGroup::idClicked, this, [this, set_align](int id) {
      (printer_.*set_align)(static_cast<TStringsPrinterHeaderAlign>(id));
    });
    b->addWidget(new QLabel(edit_label, box));
    b->addWidget(SjisEdit(box, QString::fromUtf8(edit_name), text,
                          [this, set_text](std::string s) { (printer_.*set_text)(std::move(s)); }));
    v->addWidget(box);
  };
  band(QStringLiteral("ヘッダー"), "HeaderAlign", "Header", QStringLiteral("ヘッダー文字列"),
       printer_.HeaderAlign(), printer_.Header(), &TStringsPrinter::SetHeaderAlign,
       &TStringsPrinter::SetHeader);
  band(QStringLiteral("フッター"), "FooterAlign", "Footer", QStringLiteral("フッター文字列"),
       printer_.FooterAlign(), printer_.Footer(), &TStringsPrinter::SetFooterAlign,
       &TStringsPrinter::SetFooter);
  auto* keywords = new QPushButton(QStringLiteral("ヘッダー／フッターキーワード一覧"), page);
  keywords->setObjectName(QStringLiteral("KeywordButton"));
  keywords->setAutoDefault(false);
  connect(keywords, &QPushButton::clicked, this, [this] {
    // The message goes through Message, so the box sits on this window.
    Message(TMessageKind::Information,
            QStringLiteral("ヘッダー／フッターに利用出来るキーワードは以下の通りです。\r\n\r\n"
                           "%p  ページ番号\r\n%f  ファイル名パス付き\r\n%F  ファイル名パス無し\r\n"
                           "%y  年\r\n%m  月\r\n%d  日\r\n%t  時間"));
  });
  v->addWidget(keywords, 0, Qt::AlignLeft);
  v->addStretch();
  tabs->addTab(page, QStringLiteral("ヘッダー／フッター"));
}

void TFormStringsPrint::BuildOtherTab(QTabWidget* tabs) {
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  auto* numbers = new QCheckBox(QStringLiteral("行番号の付与"), page);
  numbers->setObjectName(QStringLiteral("LineNumber"));
  numbers->setChecked(printer_.LineNumber());
  connect(numbers, &QCheckBox::toggled, this, [this](bool on) { printer_.SetLineNumber(on); });
  v->addWidget(numbers);
  auto* box = new QGroupBox(QStringLiteral("段組印刷"), page);
  auto* radios = new QHBoxLayout(box);
  QButtonGroup* columns =
      RadioGroup(box, radios, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")},
                 printer_.ColumnCount() - 1);
  columns->setObjectName(QStringLiteral("ColumnCount"));
  radios->addStretch();
  connect(columns, &QButtonGroup::idClicked, this,
          [this](int id) { printer_.SetColumnCount(id + 1); });
  v->addWidget(box);
  auto* form = new QFormLayout;
  form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
  QSpinBox* space = MillimetreSpin(page, QStringLiteral("ColumnSpace"), printer_.ColumnSpace());
  connect(space, &QSpinBox::valueChanged, this, [this](int n) { printer_.SetColumnSpace(n); });
  form->addRow(QStringLiteral("段組スペース"), space);
  v->addLayout(form);
  v->addStretch();
  tabs->addTab(page, QStringLiteral("その他"));
}

void TFormStringsPrint::RefreshPrinterLabels() {
  const QString name = qprinter_->printerName();
  printer_name_->setText(name.isEmpty() ? QStringLiteral("(プリンタがありません)") : name);
  // The orientation is shown by name as the text "poLandscape" or "poPortrait".
  orientation_->setText(qprinter_->pageLayout().orientation() == QPageLayout::Landscape
                            ? QStringLiteral("poLandscape")
                            : QStringLiteral("poPortrait"));
  paper_->setText(qprinter_->pageLayout().pageSize().name());
}

// Boxes of the program's own dialogs sit on this window while it is open.
void TFormStringsPrint::OwnDialogs() {
  // This only has an effect when dialogs_ is the Qt implementation. Other implementations are left
  // as they are.
  if (auto* qt = dynamic_cast<TQtDialogs*>(&dialogs_)) qt->SetParent(this);
}

void TFormStringsPrint::Message(TMessageKind kind, const QString& text) {
  OwnDialogs();
  dialogs_.ShowMessage(text.toStdString(), kind);
}

QString TFormStringsPrint::AskPdfFileName(const QString& suggested) {
  OwnDialogs();
  TFileDialogOptions options;
  options.Title = "PDFファイルに出力";
  const QFileInfo info(suggested);
  // A bare name such as "memo.pdf" has the path ".", which sets no initial folder. A folder that
  // is given is passed in the local 8-bit file-name encoding, and the chosen name is decoded back
  // the same way.
  if (info.path() != QStringLiteral("."))
    options.InitialFolder = QFile::encodeName(info.path()).toStdString();
  options.FileName = info.fileName().toStdString();
  options.Filter = "PDF (*.pdf)|*.pdf";
  options.DefaultExt = "pdf";
  const std::optional<std::string> name = dialogs_.SaveFileDialog(options);
  // A cancelled dialog gives an empty string, which callers treat as no choice.
  return name ? QFile::decodeName(QByteArray::fromStdString(*name)) : QString();
}

bool TFormStringsPrint::PdfOutput() const {
  return pdf_->isChecked();
}
QString TFormStringsPrint::PdfFileName() const {
  return pdf_file_->text();
}

void TFormStringsPrint::SetPdfOutput(bool on, const QString& file_name) {
  pdf_->setChecked(on);
  pdf_file_->setText(file_name);
}

bool TFormStringsPrint::PreparePrinter() {
  // When printing to the printer, output is forced back to the native format. An empty printer
  // name means no printer is available, so the job stops with a message.
  if (!PdfOutput()) {
    qprinter_->setOutputFormat(QPrinter::NativeFormat);
    if (qprinter_->printerName().isEmpty()) {
      Message(TMessageKind::Error,
              QStringLiteral("プリンタがありません。PDFファイルに出力してください。"));
      return false;
    }
    return true;
  }
  // If the PDF name is empty, a file dialog asks for one. Cancelling it stops the job.
  if (PdfFileName().isEmpty()) {
    const QString name = AskPdfFileName(QStringLiteral("print.pdf"));
    if (name.isEmpty()) return false;
    pdf_file_->setText(name);
  }
  // The paper of the chosen printer, without its unprintable border.
  const QPageLayout paper = qprinter_->pageLayout();
  // A new PDF printer is built on every call and replaces the last one. It takes the paper size
  // and orientation of qprinter_ with zero margins, so the chosen settings dialog printer is never
  // switched to PDF.
  auto pdf = std::make_unique<QPrinter>(QPrinter::HighResolution);
  pdf->setOutputFormat(QPrinter::PdfFormat);
  pdf->setPageLayout(QPageLayout(paper.pageSize(), paper.orientation(), QMarginsF(0, 0, 0, 0)));
  pdf->setOutputFileName(PdfFileName());
  pdf_printer_ = std::move(pdf);
  return true;
}

QPrinter& TFormStringsPrint::RunPrinter() {
  // PreparePrinter runs before every job, so on the PDF path pdf_printer_ already exists when this
  // is reached.
  return PdfOutput() && pdf_printer_ ? *pdf_printer_ : *qprinter_;
}

bool TFormStringsPrint::Preview() {
  if (!PreparePrinter()) return false;
  std::unique_ptr<TPreviewPages> pages;
  {
    TFormStrProgress progress(this);
    pages = TPreviewPages::Build(
        printer_, lines_, RunPrinter(), clock_,
        [&progress](const QString& text, int percent) { return progress.Update(text, percent); });
  }
  // A null set of pages ends the preview with false and shows nothing.
  if (!pages) return false;
  TFormStrPreview preview(*pages, this);
  preview.exec();
  return true;
}

bool TFormStringsPrint::Print() {
  if (!PreparePrinter()) return false;
  TPrintResult result;
  {
    TFormStrProgress progress(this);
    result = PrintLines(
        printer_, lines_, RunPrinter(), clock_,
        [&progress](const QString& text, int percent) { return progress.Update(text, percent); });
  }
  switch (result.Outcome) {
    case TPrintOutcome::kPrinted:
      // Only a finished print closes the settings window. A cancelled print leaves it open without
      // a message, and a failed one shows the reason.
      accept();
      return true;
    case TPrintOutcome::kCancelled:
      return false;
    case TPrintOutcome::kFailed:
      Message(TMessageKind::Error, QStringLiteral("印刷できませんでした。\n%1").arg(result.Error));
      return false;
  }
  // An Outcome outside the three handled cases also gives false.
  return false;
}

}  // namespace poro
