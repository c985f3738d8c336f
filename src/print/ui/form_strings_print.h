#pragma once
// The print settings window (TFormStringsPrint): printer and its setup or a PDF file, font,
// margins and line gap, header and footer, line numbers and columns, page range and odd or even
// pages; preview, print and cancel.

#include <QDialog>
#include <QPrinter>
#include <memory>

#include "platform/dialogs.h"
#include "print/print_layout.h"
#include "print/strings_printer.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace poro {

class TStrings;

class TFormStringsPrint : public QDialog {
  Q_OBJECT
 public:
  // The window edits its own copy of printer; messages and the file dialog go through dialogs.
  TFormStringsPrint(const TStringsPrinter& printer, const TStrings& lines, TDialogs& dialogs,
                    QWidget* parent = nullptr);
  ~TFormStringsPrint() override;

  const TStringsPrinter& Printer() const { return printer_; }
  QPrinter& QtPrinter() { return *qprinter_; }

  // Print to a PDF file instead of the printer.
  bool PdfOutput() const;
  QString PdfFileName() const;
  void SetPdfOutput(bool on, const QString& file_name);

  // The clock of the header and footer macros (tests fix it).
  void SetClock(TPrintClock clock) { clock_ = std::move(clock); }

  // Runs the preview with the window's settings; false when its layout was cancelled.
  bool Preview();
  // Prints with the window's settings; closes the window with OK when the print completed.
  // A failed print is reported and leaves the window open, as does a cancelled one.
  bool Print();

 private:
  void BuildPrinterTab(QTabWidget* tabs);
  void BuildFontTab(QTabWidget* tabs);
  void BuildMarginTab(QTabWidget* tabs);
  void BuildHeaderTab(QTabWidget* tabs);
  void BuildOtherTab(QTabWidget* tabs);
  void BuildRangeTab(QTabWidget* tabs);
  void RefreshPrinterLabels();
  void OwnDialogs();
  void Message(TMessageKind kind, const QString& text);
  // The PDF file to write, chosen in the save dialog; empty when cancelled.
  QString AskPdfFileName(const QString& suggested);
  // The QPrinter for the next run: the printer, or a PDF writer for the chosen file.
  bool PreparePrinter();
  // The printer of the run PreparePrinter made ready.
  QPrinter& RunPrinter();

  TStringsPrinter printer_;
  const TStrings& lines_;
  TDialogs& dialogs_;
  std::unique_ptr<QPrinter> qprinter_;     // the printer the setup dialog chooses
  std::unique_ptr<QPrinter> pdf_printer_;  // a PDF writer on the same paper
  TPrintClock clock_;
  QLabel* printer_name_ = nullptr;
  QLabel* orientation_ = nullptr;
  QLabel* paper_ = nullptr;
  QCheckBox* pdf_ = nullptr;
  QLineEdit* pdf_file_ = nullptr;
  QPushButton* preview_button_ = nullptr;
};

}  // namespace poro
