#pragma once
// The desktop clipboard through QClipboard: a copy offers text/plain (UTF-8), the raw CP932
// bytes and the box marker; a paste prefers the raw bytes. On X11 the primary selection too.

#include <QMimeData>

#include "platform/clipboard.h"

class QClipboard;

namespace poro {

// Mime data of a copy. The UTF-8 text is made only when a program asks for it; the primary
// selection asks its provider for the current selection at that time.
class TCp932MimeData : public QMimeData {
  Q_OBJECT
 public:
  explicit TCp932MimeData(TClipboardText text);
  explicit TCp932MimeData(std::weak_ptr<Clipboard::TSelectionProvider> provider);

  // The text now, without copying a copied text (it may be a whole large document); null when
  // the selection it stood for is gone.
  std::shared_ptr<const TClipboardText> Current() const;

  QStringList formats() const override;
  bool hasFormat(const QString& mime_type) const override;

 protected:
  QVariant retrieveData(const QString& mime_type, QMetaType type) const override;

 private:
  std::shared_ptr<const TClipboardText> text_;
  std::weak_ptr<Clipboard::TSelectionProvider> provider_;
};

// What a paste makes of any mime data (ours, another program's, a drop).
TClipboardPaste ReadMimeData(const QMimeData* data);

class QtClipboard : public Clipboard {
 public:
  // The application's clipboard by default.
  explicit QtClipboard(QClipboard* clipboard = nullptr);

  void SetText(const TClipboardText& text) override;
  void SetText(TClipboardText&& text) override;
  TClipboardPaste GetText(TClipboardSource source = TClipboardSource::Clipboard) const override;
  bool HasText(TClipboardSource source = TClipboardSource::Clipboard) const override;
  bool SupportsSelection() const override;
  void OfferSelection(std::weak_ptr<TSelectionProvider> provider) override;

 private:
  QClipboard* clipboard_;
};

}  // namespace poro
