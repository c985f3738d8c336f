// QClipboard behind the clipboard interface, with our private types beside text/plain.
#include "platform/qt/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include "platform/cp932_codec.h"

namespace poro {
namespace {

// Built once on the first call and then shared, so formats() and retrieveData() compare against
// the same QString on every query.
const QString& MimeText() {
  static const QString s = QStringLiteral("text/plain");
  return s;
}
const QString& MimeCp932() {
  static const QString s = QString::fromLatin1(kMimeCp932.data(), kMimeCp932.size());
  return s;
}
const QString& MimeBox() {
  static const QString s = QString::fromLatin1(kMimeBoxMarker.data(), kMimeBoxMarker.size());
  return s;
}

// Any source other than Selection maps to the regular clipboard.
QClipboard::Mode ModeOf(TClipboardSource source) {
  return source == TClipboardSource::Selection ? QClipboard::Selection : QClipboard::Clipboard;
}

}  // namespace

// The text is held behind a shared_ptr so that Current() can hand out the same object on every
// read without copying a large text; provider_ stays empty.
TCp932MimeData::TCp932MimeData(TClipboardText text)
    : text_(std::make_shared<const TClipboardText>(std::move(text))) {}

// text_ stays null here, so Current() asks the provider on each read; once the provider is
// destroyed, the offer has no formats.
TCp932MimeData::TCp932MimeData(std::weak_ptr<Clipboard::TSelectionProvider> provider)
    : provider_(std::move(provider)) {}

// A copied text always wins. Otherwise the provider is locked and called, and null comes back if
// it has expired, tests false, or returns no text. Each call on this path makes a new copy of the
// selection.
std::shared_ptr<const TClipboardText> TCp932MimeData::Current() const {
  if (text_) return text_;
  auto provider = provider_.lock();
  if (!provider || !*provider) return nullptr;
  auto text = (*provider)();
  if (!text) return nullptr;
  return std::make_shared<const TClipboardText>(std::move(*text));
}

// For a copied text the box flag is read straight away. For a selection the provider is asked now,
// and a gone selection offers no formats at all. The order is text/plain, CP932, then the box
// marker only when Box is set.
QStringList TCp932MimeData::formats() const {
  bool box = false;
  if (text_) {
    box = text_->Box;
  } else {
    auto text = Current();
    if (!text) return {};
    box = text->Box;
  }
  QStringList list{MimeText(), MimeCp932()};
  if (box) list << MimeBox();
  return list;
}

// The whole list is rebuilt, so on the selection path each query calls the provider once.
bool TCp932MimeData::hasFormat(const QString& mime_type) const {
  return formats().contains(mime_type);
}

// The requested type is ignored. The CP932 format returns the raw bytes, and the marker returns
// "1" only for a box text. Both plain-text names are decoded from CP932 on each request, and any
// other format gives an empty QVariant.
QVariant TCp932MimeData::retrieveData(const QString& mime_type, QMetaType /*type*/) const {
  auto text = Current();
  if (!text) return {};
  if (mime_type == MimeCp932()) {
    const std::string_view bytes = text->View();
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
  }
  if (mime_type == MimeBox()) {
    if (!text->Box) return {};
    return QByteArray("1");
  }
  if (mime_type == MimeText() || mime_type == QStringLiteral("text/plain;charset=utf-8")) {
    const std::string utf8 = Cp932::DecodeToUtf8(text->View());
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  }
  return {};
}

// A null pointer gives an empty paste. The order of preference is our own object, then the CP932
// bytes, then plain text. The box marker is read whichever form supplies the text, and
// ReadClipboardOffer gets exactly one non-null source.
TClipboardPaste ReadMimeData(const QMimeData* data) {
  if (!data) return {};
  // Our own copy (this process owns the clipboard): its bytes, without a detour through a
  // QByteArray and a second string.
  if (const auto* ours = qobject_cast<const TCp932MimeData*>(data)) {
    // The selection this object stood for is gone.
    if (auto text = ours->Current()) return PasteOfCopy(*text);
    return {};
  }
  const bool box = data->hasFormat(MimeBox());
  if (data->hasFormat(MimeCp932())) {
    const QByteArray raw = data->data(MimeCp932());
    const std::string bytes(raw.constData(), static_cast<size_t>(raw.size()));
    return ReadClipboardOffer(&bytes, nullptr, box);
  }
  if (!data->hasText()) return {};
  const QByteArray utf8 = data->text().toUtf8();
  const std::string unicode(utf8.constData(), static_cast<size_t>(utf8.size()));
  return ReadClipboardOffer(nullptr, &unicode, box);
}

// With no clipboard given, the application's clipboard is used, so a QGuiApplication must already
// exist.
QtClipboard::QtClipboard(QClipboard* clipboard)
    : clipboard_(clipboard ? clipboard : QGuiApplication::clipboard()) {}

// QClipboard takes ownership of the mime data. A copy always goes to the regular clipboard, never
// to the selection.
void QtClipboard::SetText(const TClipboardText& text) {
  clipboard_->setMimeData(new TCp932MimeData(text), QClipboard::Clipboard);
}

void QtClipboard::SetText(TClipboardText&& text) {
  clipboard_->setMimeData(new TCp932MimeData(std::move(text)), QClipboard::Clipboard);
}

// Where there is no selection, an empty paste comes back without asking Qt.
TClipboardPaste QtClipboard::GetText(TClipboardSource source) const {
  if (source == TClipboardSource::Selection && !clipboard_->supportsSelection()) return {};
  return ReadMimeData(clipboard_->mimeData(ModeOf(source)));
}

// Only the formats are checked and nothing is decoded, so a selection offer still queries its
// provider through hasFormat.
bool QtClipboard::HasText(TClipboardSource source) const {
  if (source == TClipboardSource::Selection && !clipboard_->supportsSelection()) return false;
  const QMimeData* data = clipboard_->mimeData(ModeOf(source));
  return data && (data->hasFormat(MimeCp932()) || data->hasText());
}

bool QtClipboard::SupportsSelection() const {
  return clipboard_->supportsSelection();
}

// Does nothing where the platform has no selection. The provider is called only when some program
// reads the selection.
void QtClipboard::OfferSelection(std::weak_ptr<TSelectionProvider> provider) {
  if (!clipboard_->supportsSelection()) return;
  clipboard_->setMimeData(new TCp932MimeData(std::move(provider)), QClipboard::Selection);
}

}  // namespace poro
